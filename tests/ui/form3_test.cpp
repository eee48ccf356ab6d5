/*
 * Checks the progress dialog Form3 against a shown main window: its fixed look, the step text and
 * rounded bar value it displays, and when it writes "ON" into the shared cancel request. Each test
 * builds a fresh dialog over main_ and waits until it is the active window, because several cases
 * are judged by which window takes activation next. The cancel request starts empty and is only
 * read back, so any "ON" comes from the dialog itself.
 */
#include "ui/form3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "run/app_state.h"

namespace verolin {
namespace {

class Form3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.show();
    // main_ is the Qt parent, so the dialog is deleted with the window rather than by the fixture.
    dialog_ = new Form3(cancel_, &main_);
    dialog_->show();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
  }
  QMainWindow main_;
  CancelRequest cancel_;
  Form3* dialog_ = nullptr;
};

TEST_F(Form3Test, ShowsTheStepAndTheValue) {
  EXPECT_EQ(dialog_->windowTitle(), "照合中");
  EXPECT_FALSE(dialog_->isModal());
  EXPECT_EQ(dialog_->size(), QSize(431, 147));
  EXPECT_EQ(dialog_->Command1->text(), "キャンセル");
  EXPECT_EQ(dialog_->ProgressBar1->minimum(), 0);
  EXPECT_EQ(dialog_->ProgressBar1->maximum(), 100);
  // Masking both hints and comparing with empty flags requires that neither the minimize nor the
  // maximize button is offered.
  EXPECT_EQ(dialog_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
            Qt::WindowFlags());
  dialog_->SetText("[ Step 2 ]  点群ファイル読み込み");
  dialog_->SetValue(44.6F);
  EXPECT_EQ(dialog_->Label1->text(), "[ Step 2 ]  点群ファイル読み込み");
  EXPECT_EQ(dialog_->Label1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  // 44.6 shows as 45, so the value is rounded, not cut off to 44.
  EXPECT_EQ(dialog_->ProgressBar1->value(), 45);
  EXPECT_TRUE(cancel_.empty());
}

TEST_F(Form3Test, CancelButtonRaisesTheRequestAndTheDialogStays) {
  QTest::mouseClick(dialog_->Command1, Qt::LeftButton);
  EXPECT_EQ(cancel_, "ON");
  EXPECT_TRUE(dialog_->isVisible());
  // Pressed again before the run looked: still one request.
  QTest::mouseClick(dialog_->Command1, Qt::LeftButton);
  EXPECT_EQ(cancel_, "ON");
}

TEST_F(Form3Test, ClosingOrEscapeAsksToCancelAndKeepsTheDialog) {
  dialog_->close();
  EXPECT_EQ(cancel_, "ON");
  // Closing is refused: the request is raised but the window stays up.
  EXPECT_TRUE(dialog_->isVisible());
  cancel_.clear();
  QTest::keyClick(dialog_, Qt::Key_Escape);
  EXPECT_EQ(cancel_, "ON");
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(Form3Test, ActivatingAnotherWindowOfTheProgramRaisesTheRequest) {
  main_.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main_; }));
  EXPECT_EQ(cancel_, "ON");
}

TEST_F(Form3Test, TheRunsOwnMessageBoxDoesNotRaiseTheRequest) {
  bool sawBox = false;
  // The zero-delay timer fires inside box.exec()'s loop, when the box is already the active modal
  // widget; accepting it there lets exec() return.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    sawBox = QTest::qWaitForWindowActive(box);
    box->accept();
  });
  QMessageBox box(QMessageBox::NoIcon, "Verolin", "text", QMessageBox::Ok, &main_);
  box.exec();
  EXPECT_TRUE(sawBox);
  EXPECT_TRUE(cancel_.empty());
}

}  // namespace
}  // namespace verolin
