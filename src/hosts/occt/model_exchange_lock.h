#pragma once
// OCCT's model readers and writers share process-wide state that OCCT does not guard: the
// reader and writer settings (Interface_Static), the translators' controllers and the one XCAF
// application with its list of open documents. The results view reads models on the interface
// thread while a run reads and writes them on its own, so every reading or writing of a model
// holds this lock from the first of those settings to the last document closed.

#include <mutex>

namespace verolin::occt {

// Held by the routines that read or write model files; never taken twice on one thread.
[[nodiscard]] std::unique_lock<std::mutex> LockModelExchange();

}  // namespace verolin::occt
