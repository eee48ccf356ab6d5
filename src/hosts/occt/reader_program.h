#pragma once
// OCCT's binary reader follows whatever references a document holds and can crash or hang on a
// damaged one, so a document is read first by a small program of its own. It is started with
// posix_spawn, never fork: the desktop program has other threads, and a forked copy of a
// threaded process can hang on a lock that another thread held at the time.

#include <chrono>
#include <string>

namespace verolin::occt {

// The checker's file name; it is built and installed beside the programs that read models.
inline constexpr const char* kDocumentCheckerName = "verolin-check-document";
// Its exit statuses.
inline constexpr int kCheckerRead = 0;
inline constexpr int kCheckerRefused = 1;
inline constexpr int kCheckerUsage = 2;

enum class ReaderOutcome {
  kAccepted,  // the checker read the document
  kRejected,  // the checker refused it
  kCrashed,   // the checker died of a signal or ended abnormally
  kTimedOut,  // the checker was stopped after the time limit
  kNotRun,    // the checker could not be started
};

// The checker beside the running executable, found through /proc/self/exe (never through PATH
// or anything the user sets); empty when there is none.
std::string DocumentCheckerPath();

// Runs `program document` in a process group of its own (a Ctrl-C meant for the run does not
// reach it) with no terminal input or output, and waits at most `limit`.
ReaderOutcome RunDocumentChecker(const std::string& program, const std::string& document,
                                 std::chrono::milliseconds limit);

}  // namespace verolin::occt
