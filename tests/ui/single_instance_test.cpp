#include "ui/single_instance.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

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
    EXPECT_TRUE(SingleInstance(other.path().toStdString()).IsFirst());
  }
  // The first instance has ended.
  EXPECT_TRUE(SingleInstance(folder).IsFirst());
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
  EXPECT_TRUE(SingleInstance(folder).IsFirst());
}

}  // namespace
}  // namespace verolin
