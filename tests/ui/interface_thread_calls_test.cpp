#include "ui/interface_thread_calls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

namespace verolin {
namespace {

// Calls from another thread run on the interface thread in the order they were made, a waiting
// call returns only after it ran, and a call that opens its own event loop (a dialog) does not let
// a later call overtake the ones before it.
TEST(InterfaceThreadCallsTest, CallsFromAnotherThreadRunThereInTheirOrder) {
  InterfaceThreadCalls calls;
  QThread* const interfaceThread = QThread::currentThread();
  std::vector<int> order;  // touched only on the interface thread
  std::vector<bool> onInterfaceThread;
  std::vector<int> seenAfterWait;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    const auto note = [&](int n) {
      order.push_back(n);
      onInterfaceThread.push_back(QThread::currentThread() == interfaceThread);
    };
    calls.Run([&] { note(1); }, false);
    calls.Run(
        [&] {
          // Like a modal dialog: a nested loop that serves queued events meanwhile.
          QEventLoop loop;
          QTimer::singleShot(20, &loop, &QEventLoop::quit);
          loop.exec();
          note(2);
        },
        false);
    calls.Run([&] { note(3); }, false);
    calls.Run([&] { note(4); }, true);
    seenAfterWait = order;  // safe: the waiting call has handed the interface thread's writes over
    finished = true;
  });
  for (int i = 0; i < 5000 && !finished; ++i) QTest::qWait(1);
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(seenAfterWait, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(onInterfaceThread, std::vector<bool>(4, true));
}

TEST(InterfaceThreadCallsTest, ACallFromTheInterfaceThreadRunsAtOnce) {
  InterfaceThreadCalls calls;
  bool ran = false;
  calls.Run([&] { ran = true; }, false);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace verolin
