/*
 * A non-modal editor for the TextAttributes it is given. The font fields are filled from
 * attributes_ and are stored only when Accept passes them through ValidateTextAttributes. The
 * combo box writes Hikidasi at once on every change. A failed check shows its message through ui_
 * and keeps the dialog open.
 */
#include "ui/text_settings_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "run/number_text.h"
#include "run/run_settings.h"
#include "run/user_interface.h"
#include "ui/validate_text_attributes.h"

namespace verolin {

TextSettingsDialog::TextSettingsDialog(TextAttributes& attributes, UserInterface& ui,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      attributes_(attributes),
      ui_(ui) {
  setObjectName("frm設定TEXT");
  setWindowTitle("テキスト属性");
  setModal(false);

  tFontType = new QLineEdit(QString::fromStdString(attributes_.FontType));
  tFontType->setObjectName("tFontType");
  tFontSize = new QLineEdit(QString::fromStdString(FormatGeneral(attributes_.FontSize)));
  tFontSize->setObjectName("tFontSize");
  tFontSize->setMaximumWidth(80);

  auto* font = new QGroupBox("フォント");
  auto* fontRows = new QFormLayout(font);
  fontRows->addRow("タイプ", tFontType);
  fontRows->addRow("サイズ", tFontSize);

  cHikidasi = new QComboBox;
  cHikidasi->setObjectName("cHikidasi");
  cHikidasi->addItems({"表示しない", "表示する"});
  // Any nonzero Hikidasi selects the second of the two items.
  cHikidasi->setCurrentIndex(attributes_.Hikidasi != 0 ? 1 : 0);
  // The change is written at once, so closing the dialog without OK still keeps a changed
  // Hikidasi.
  connect(cHikidasi, &QComboBox::currentIndexChanged, this, &TextSettingsDialog::HikidasiChanged);
  auto* leader = new QHBoxLayout;
  leader->addWidget(new QLabel("引き出し線"));
  leader->addWidget(cHikidasi);
  leader->addStretch();

  Command1 = new QPushButton("OK");
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  Command1->setMinimumWidth(90);
  connect(Command1, &QPushButton::clicked, this, &TextSettingsDialog::Accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(font);
  layout->addLayout(leader);
  layout->addLayout(buttons);
  // The width is fixed at 320 and the height is taken from the size hint. This must come after the
  // layout is filled, or the hint would leave the rows out.
  setFixedSize(320, sizeHint().height());
}

void TextSettingsDialog::HikidasiChanged(int index) {
  // Index 0 stores 0 and any other index stores 1.
  attributes_.Hikidasi = static_cast<std::int16_t>(index == 0 ? 0 : 1);
}

void TextSettingsDialog::Accept() {
  const TextAttributesCheck check =
      ValidateTextAttributes(tFontType->text().toStdString(), tFontSize->text().toStdString());
  // A non-empty message means the check failed; attributes_ is left as it was.
  if (!check.message.empty()) {
    ui_.ShowMessage("Input Error", check.message, MessageButtons::Ok, MessageIcon::None);
    return;
  }
  // The annotations are always written in the system font, whatever was typed.
  attributes_.FontType = "System";
  // FontSize takes the value parsed by the check, not the raw text of the field.
  attributes_.FontSize = check.fontSize;
  accept();
}

}  // namespace verolin
