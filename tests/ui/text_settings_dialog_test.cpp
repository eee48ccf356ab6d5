/*
 * Checks the text-attribute dialog against a TextAttributes it edits in place and a ScriptedUi
 * that records messages instead of showing them. Opening fills the fields from the attributes,
 * with whole sizes shown without decimals and Hikidasi 0 or 1 picking the combo entry. OK
 * validates type then size and either reports one "Input Error" and stays open with the attributes
 * untouched, or stores the size, sets the type to "System" and hides. The leader-line combo writes
 * Hikidasi as soon as it changes, independent of OK.
 */
#include "ui/text_settings_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "fakes/scripted_ui.h"
#include "run/run_settings.h"
#include "ui/validate_text_attributes.h"

namespace verolin {
namespace {
using testing::ScriptedUi;

TEST(TextSettingsDialogTest, OpensWithTheCurrentAttributes) {
  struct Case {
    const char* name;
    TextAttributes attributes;
    // Expected texts of the type field, size field and leader-line combo.
    QString type, size, leader;
  } cases[] = {
      {"as restored", {3.5, "System", 1}, "System", "3.5", "表示する"},
      {"fresh start", {0.0, "", 0}, "", "0", "表示しない"},
      {"whole size", {10.0, "Arial", 0}, "Arial", "10", "表示しない"},
  };
  ScriptedUi ui;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextSettingsDialog dialog(c.attributes, ui, nullptr);
    EXPECT_EQ(dialog.objectName(), "frm設定TEXT");
    EXPECT_EQ(dialog.windowTitle(), "テキスト属性");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.tFontType->text(), c.type);
    EXPECT_EQ(dialog.tFontSize->text(), c.size);
    EXPECT_EQ(dialog.cHikidasi->currentText(), c.leader);
    ASSERT_EQ(dialog.cHikidasi->count(), 2);
    EXPECT_EQ(dialog.cHikidasi->itemText(0), "表示しない");
    EXPECT_EQ(dialog.cHikidasi->itemText(1), "表示する");
    EXPECT_EQ(dialog.Command1->text(), "OK");
    auto* frame = dialog.findChild<QGroupBox*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "フォント");
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("タイプ"));
    EXPECT_TRUE(labels.contains("サイズ"));
    EXPECT_TRUE(labels.contains("引き出し線"));
  }
}

TEST(TextSettingsDialogTest, OkChecksInOrderAndKeepsTheDialogOpenOnEachFailure) {
  struct Case {
    const char* name;
    const char* type;
    const char* size;
    const char* message;  // nullptr: accepted
    // Defaulted, so the failing cases need give only name, fields and message.
    double stored = 0.0;  // FontSize kept when accepted
  } cases[] = {
      {"all empty", "", "", "フォントタイプを入力して下さい。"},
      {"type empty, bad size", "", "abc", "フォントタイプを入力して下さい。"},
      {"size empty", "Arial", "", "フォントサイズを入力して下さい。"},
      {"size text", "Arial", "abc", "フォントサイズは数値で入力して下さい。"},
      {"size half a number", "Arial", "3.5mm", "フォントサイズは数値で入力して下さい。"},
      {"below range", "Arial", "2.4", "フォントサイズは2.5～20の範囲で入力して下さい。"},
      {"above range", "Arial", "20.1", "フォントサイズは2.5～20の範囲で入力して下さい。"},
      {"negative", "Arial", "-5", "フォントサイズは2.5～20の範囲で入力して下さい。"},
      {"lowest", "ＭＳ 明朝", "2.5", nullptr, 2.5},
      {"highest", "Arial", "20", nullptr, 20.0},
      {"blanks around", " ", " 7 ", nullptr, 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextAttributes attributes{5.0, "Before", 1};
    ScriptedUi ui;
    TextSettingsDialog dialog(attributes, ui, nullptr);
    dialog.show();
    dialog.tFontType->setText(c.type);
    dialog.tFontSize->setText(c.size);
    dialog.Command1->click();
    // Cases with a message fail on their first check: an empty type is reported before any size
    // fault, an empty size before a non-number, and "3.5mm" counts as a non-number because the
    // whole text must parse.
    if (c.message != nullptr) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].title, "Input Error");
      EXPECT_EQ(ui.messages[0].text, c.message);
      EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
      EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(attributes.FontType, "Before");
      EXPECT_EQ(attributes.FontSize, 5.0);
    } else {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_FALSE(dialog.isVisible());
      // Whatever was typed, the annotations use the system font.
      EXPECT_EQ(attributes.FontType, "System");
      EXPECT_DOUBLE_EQ(attributes.FontSize, c.stored);
    }
    // Neither outcome of OK touches the leader-line setting, which stays at 1.
    EXPECT_EQ(attributes.Hikidasi, 1);
  }
}

TEST(TextSettingsDialogTest, LeaderLineChoiceTakesEffectAtOnceAndSurvivesClosing) {
  TextAttributes attributes{3.5, "System", 0};
  ScriptedUi ui;
  {
    TextSettingsDialog dialog(attributes, ui, nullptr);
    dialog.show();
    dialog.cHikidasi->setCurrentText("表示する");
    EXPECT_EQ(attributes.Hikidasi, 1);
    dialog.tFontSize->setText("abc");
    // Closing without OK drops the unchecked "abc", yet the combo choice already written stays.
    dialog.close();
  }
  EXPECT_EQ(attributes.Hikidasi, 1);
  EXPECT_DOUBLE_EQ(attributes.FontSize, 3.5);
  TextSettingsDialog dialog(attributes, ui, nullptr);
  dialog.cHikidasi->setCurrentText("表示しない");
  EXPECT_EQ(attributes.Hikidasi, 0);
}

TEST(ValidateTextAttributesTest, ReturnsTheSizeWhenEveryCheckPasses) {
  // Exponent notation is accepted: "1.25e1" passes as 12.5, and an empty message means every check
  // passed.
  const TextAttributesCheck ok = ValidateTextAttributes("x", "1.25e1");
  EXPECT_EQ(ok.message, "");
  EXPECT_DOUBLE_EQ(ok.fontSize, 12.5);
}

}  // namespace
}  // namespace verolin
