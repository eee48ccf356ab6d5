/*
 * Checks the end-of-run dialog Form4: its fixed Japanese message and font, and that it is modal,
 * stays on top and offers no close button or system menu, so OK is its only way out. An optional
 * note appears in a second label below the message and makes the dialog taller.
 */
#include "ui/form4.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace verolin {
namespace {

TEST(Form4Test, ConfirmsTheRunModallyAboveEveryWindowUntilOk) {
  Form4 dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "終了");
  EXPECT_EQ(dialog.Label1->text(), "照合は正常終了しました。");
  EXPECT_EQ(dialog.Label1->font().pointSize(), 12);
  EXPECT_EQ(dialog.Label1->font().families().value(0), "ＭＳ Ｐゴシック");
  EXPECT_EQ(dialog.Command1->text(), "OK");
  EXPECT_EQ(dialog.size(), QSize(312, 117));
  EXPECT_TRUE(dialog.isModal());
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));

  bool visibleWhileWaiting = false;
  // Runs inside exec()'s loop, proving the dialog is shown while exec() waits, then clicks OK so
  // exec() returns Accepted.
  QTimer::singleShot(0, [&] {
    visibleWhileWaiting = dialog.isVisible();
    dialog.Command1->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(visibleWhileWaiting);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Label2->isVisibleTo(&dialog));
}

TEST(Form4Test, ANoteStandsBelowTheMessage) {
  const std::string note =
      "偏差線 3 本を作成できず、省略しました。詳細は実行ログを参照して下さい。";
  Form4 dialog(nullptr, note);
  EXPECT_EQ(dialog.Label1->text(), "照合は正常終了しました。");
  EXPECT_EQ(dialog.Label2->text().toStdString(), note);
  EXPECT_TRUE(dialog.Label2->isVisibleTo(&dialog));
  EXPECT_GT(dialog.height(), 117);
}

}  // namespace
}  // namespace verolin
