/*
 * Checks the per-folder single-instance lock: a second SingleInstance of the same folder, in this
 * process or another, is not first until the holder ends, and CheckSingleInstance then shows one
 * warning and returns false. A first instance that listens is asked to come forward by each later
 * start, and this request arrives asynchronously. The holder process used in the last test prints
 * "locked" or "refused" and keeps its lock until its standard input closes.
 */
#include "ui/single_instance.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "fakes/scripted_ui.h"

namespace verolin {
namespace {

TEST(SingleInstanceTest, SecondInstanceOfTheSameFolderIsRefusedWithTheWarning) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  testing::ScriptedUi ui;
  {
    const SingleInstance first(folder);
    EXPECT_TRUE(CheckSingleInstance(first, ui));
    EXPECT_TRUE(ui.messages.empty());

    // Another spelling of the same folder is the same program.
    const SingleInstance second(folder + "/./");
    EXPECT_FALSE(CheckSingleInstance(second, ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Verolin");
    EXPECT_EQ(ui.messages[0].text, "Verolinは起動しています。");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);

    QTemporaryDir other;
    // A lock on one folder does not block another folder.
    EXPECT_TRUE(SingleInstance(other.path().toStdString()).IsFirst());
  }
  // The first instance has ended.
  EXPECT_TRUE(SingleInstance(folder).IsFirst());
}

TEST(SingleInstanceTest, ALaterStartBringsTheFirstWindowForward) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  SingleInstance first(folder);
  int raised = 0;
  ASSERT_TRUE(first.ListenForLaterStarts([&] { ++raised; }));
  testing::ScriptedUi ui;
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const SingleInstance later(folder);
    EXPECT_FALSE(CheckSingleInstance(later, ui));
    // Polls for up to about 5000 ms so the raise, delivered through the event loop, can arrive.
    for (int wait = 0; raised < start && wait < 5000; ++wait) QTest::qWait(1);
    EXPECT_EQ(raised, start);
  }
  EXPECT_EQ(ui.messages.size(), 2u);
  // Another folder's program is not asked.
  QTemporaryDir other;
  EXPECT_FALSE(SingleInstance(other.path().toStdString()).AskFirstToRaise());
  // Gives any stray raise time to arrive before checking the count is still 2.
  QTest::qWait(20);
  EXPECT_EQ(raised, 2);
}

TEST(SingleInstanceTest, AnInstanceInAnotherProcessHoldsTheFolderUntilItEnds) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  QProcess holder;
  holder.start(SINGLE_INSTANCE_HOLDER, {dir.path()});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), "locked");

  EXPECT_FALSE(SingleInstance(folder).IsFirst());

  // Killed, not ended: the lock file stays behind, yet its owner is gone.
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(10000));
  // The stale lock file left by the killed holder does not keep a new instance out.
  EXPECT_TRUE(SingleInstance(folder).IsFirst());
}

}  // namespace
}  // namespace verolin
