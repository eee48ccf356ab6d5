/*
 * Drives QtUserInterface over an owner window and an AppState: message boxes, the progress dialog
 * and its cancel link, event processing, the end dialog and opening the workbook. DialogRobot
 * answers and records the boxes shown while it lives, and UrlRecorder captures desktop URL
 * openings instead of launching them.
 */
#include "ui/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "dialog_robot.h"
#include "run/app_state.h"
#include "ui/form3.h"

namespace verolin {
namespace {
using testing::DialogRobot;

class QtUserInterfaceTest : public ::testing::Test {
 protected:
  QMainWindow owner_;
  AppState app_;
  // Declared after owner_ and app_ so both already exist when ui_ is built from them.
  QtUserInterface ui_{&owner_, app_};
};

TEST_F(QtUserInterfaceTest, MessageBoxesShowTitleTextButtonsAndIconAndReturnTheAnswer) {
  DialogRobot robot;
  // The answers go in order to the two Yes/No questions; the OK-only box returns Ok without taking
  // one.
  robot.answers = {QMessageBox::No, QMessageBox::Yes};
  EXPECT_EQ(ui_.ShowMessage("Error", "照合結果モデル保存エラー。 disk full\rErrCode : 28",
                            MessageButtons::Ok, MessageIcon::None),
            MessageAnswer::Ok);
  EXPECT_EQ(ui_.ShowMessage("Verolin", "キャンセルが押されました、処理を中断してもよろしいですか？",
                            MessageButtons::YesNo, MessageIcon::None),
            MessageAnswer::No);
  EXPECT_EQ(ui_.ShowMessage("Verolin", "q", MessageButtons::YesNo, MessageIcon::Warning),
            MessageAnswer::Yes);
  ASSERT_EQ(robot.seen.size(), 3u);
  EXPECT_EQ(robot.seen[0].title, "Error");
  // The carriage return of the error texts is a line break on screen.
  EXPECT_EQ(robot.seen[0].text, "照合結果モデル保存エラー。 disk full\nErrCode : 28");
  EXPECT_EQ(robot.seen[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(robot.seen[0].buttons, QStringList{"OK"});
  // Qt's own button texts speak Japanese.
  EXPECT_EQ(robot.seen[1].buttons, (QStringList{"はい(&Y)", "いいえ(&N)"}));
  EXPECT_EQ(robot.seen[2].icon, QMessageBox::Warning);
}

TEST_F(QtUserInterfaceTest, ClosingAQuestionWithoutAnsweringGoesOn) {
  QTimer::singleShot(0, [] {
    // Rejecting the box stands for closing it without a button; the question then counts as No.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  EXPECT_EQ(ui_.ShowMessage("Verolin", "q", MessageButtons::YesNo, MessageIcon::None),
            MessageAnswer::No);
}

TEST_F(QtUserInterfaceTest, ProgressDialogComesAndGoesWithTheRun) {
  EXPECT_EQ(ui_.ProgressDialog(), nullptr);
  // Updates without a dialog are harmless.
  ui_.SetProgressText("x");
  ui_.SetProgressValue(3);

  ui_.ShowProgressDialog();
  Form3* dialog = ui_.ProgressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->parentWidget(), &owner_);
  ui_.SetProgressText("[ Step 1 ]  照合結果Excel作成");
  ui_.SetProgressValue(2.0F);
  EXPECT_EQ(dialog->Label1->text(), "[ Step 1 ]  照合結果Excel作成");
  EXPECT_EQ(dialog->ProgressBar1->value(), 2);

  dialog->Command1->click();
  // The dialog's cancel button writes into app_.cancelRequest, so the dialog shares the request
  // held by app_.
  EXPECT_EQ(app_.cancelRequest, "ON");

  ui_.UnloadProgressDialog();
  EXPECT_EQ(ui_.ProgressDialog(), nullptr);
  // A second unload with no dialog left must pass without effect.
  ui_.UnloadProgressDialog();
}

TEST_F(QtUserInterfaceTest, ProcessEventsDeliversPendingEvents) {
  bool delivered = false;
  QTimer::singleShot(0, [&] { delivered = true; });
  ui_.ProcessEvents();
  EXPECT_TRUE(delivered);
}

TEST_F(QtUserInterfaceTest, EndDialogWaitsForOkAndTheWorkbookGoesToTheDesktop) {
  DialogRobot robot;
  testing::UrlRecorder desktop;
  // By the time ShowEndDialog returns the robot has seen the Form4 once; an empty argument gives
  // it no note.
  ui_.ShowEndDialog("");
  ASSERT_EQ(robot.seen.size(), 1u);
  EXPECT_EQ(robot.seen[0].title, "終了");
  EXPECT_EQ(robot.seen[0].text, "照合は正常終了しました。");

  ui_.ShowWorkbook("/data/結果 1.xlsx");
  ASSERT_EQ(desktop.urls.size(), 1);
  // The blank and the Japanese name survive the round trip through a local-file URL.
  EXPECT_EQ(desktop.urls[0].toLocalFile(), "/data/結果 1.xlsx");
}

}  // namespace
}  // namespace verolin
