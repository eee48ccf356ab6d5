/*
 * Builds the fixed-size, modal, topmost end dialog of a run: a fixed message, an optional note
 * under it, and a centred OK button that accepts it. Whether the note is empty decides both
 * whether Label2 joins the layout and how tall the dialog is.
 */
#include "ui/form4.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace verolin {

Form4::Form4(QWidget* parent, const std::string& note)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("Form4");
  setWindowTitle("終了");
  setModal(true);

  Label1 = new QLabel("照合は正常終了しました。", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  QFont font = Label1->font();
  // The Windows system font first; elsewhere the installed Japanese sans serif.
  font.setFamilies({"ＭＳ Ｐゴシック", "MS PGothic", "Noto Sans CJK JP"});
  font.setPointSize(12);
  Label1->setFont(font);

  Label2 = new QLabel(QString::fromStdString(note), this);
  Label2->setObjectName("Label2");
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setWordWrap(true);
  // Label2 is a child of the dialog even without a note, so it is hidden here as well as left out
  // of the layout; otherwise it would still show.
  Label2->setVisible(!note.empty());

  Command1 = new QPushButton("OK", this);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  Command1->setMinimumWidth(90);
  // The window flags leave out the close box, so OK (accept) or Escape (reject) ends exec() in the
  // caller.
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  if (!note.empty()) layout->addWidget(Label2);
  layout->addLayout(buttons);
  // The note needs room of its own; without it the dialog keeps its size.
  setFixedSize(312, note.empty() ? 117 : 117 + 60);
}

}  // namespace verolin
