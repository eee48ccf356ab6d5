#pragma once
// Calls handed from other threads to the interface thread. The calls travel in a queue of ours
// under a std::mutex and Qt carries only a wake-up without payload: Qt's own queue is guarded by
// locks that ThreadSanitizer cannot see in a Qt not built with it, so a call handed through it
// would look like a race to every check of ours.

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace verolin {

class InterfaceThreadCalls : public QObject {
  Q_OBJECT

 public:
  // Created on the interface thread; the calls run there.
  InterfaceThreadCalls() = default;

  // Runs f on the interface thread, in the order the calls were made; from the interface thread
  // itself at once. With wait set, returns once f has run.
  void Run(std::function<void()> f, bool wait);

 private:
  struct Call {
    std::function<void()> f;
    bool* done = nullptr;  // set under mutex_ once f has run, for a caller that waits
  };

  Q_INVOKABLE void RunNext();

  std::mutex mutex_;
  std::condition_variable ran_;
  std::deque<Call> pending_;
};

}  // namespace verolin
