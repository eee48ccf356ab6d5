#include "ui/interface_thread_calls.h"

#include <QThread>
#include <utility>

namespace verolin {

void InterfaceThreadCalls::Run(std::function<void()> f, bool wait) {
  if (QThread::currentThread() == thread()) {
    f();
    return;
  }
  bool done = false;
  {
    const std::lock_guard lock(mutex_);
    pending_.push_back({std::move(f), wait ? &done : nullptr});
  }
  // One wake-up per call, each running the oldest call: the order holds even when a call opens
  // a dialog whose event loop serves the next wake-up.
  QMetaObject::invokeMethod(this, "RunNext", Qt::QueuedConnection);
  if (!wait) return;
  std::unique_lock lock(mutex_);
  ran_.wait(lock, [&] { return done; });
}

void InterfaceThreadCalls::RunNext() {
  Call call;
  {
    const std::lock_guard lock(mutex_);
    if (pending_.empty()) return;
    call = std::move(pending_.front());
    pending_.pop_front();
  }
  call.f();
  if (call.done == nullptr) return;
  {
    const std::lock_guard lock(mutex_);
    *call.done = true;
  }
  ran_.notify_all();
}

}  // namespace verolin
