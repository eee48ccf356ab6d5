#include "ui/form3.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "run/app_state.h"

namespace verolin {

Form3::Form3(CancelRequest& cancelRequest, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      cancelRequest_(cancelRequest) {
  setObjectName("Form3");
  setWindowTitle("照合中");
  setModal(false);
  setFixedSize(431, 147);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setStyleSheet("color: #0000c0; font-size: 10pt;");

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(20);

  Command1 = new QPushButton("キャンセル", this);
  Command1->setObjectName("Command1");
  Command1->setAutoDefault(false);
  Command1->setMinimumWidth(110);
  connect(Command1, &QPushButton::clicked, this, &Form3::RequestCancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 14);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
}

void Form3::SetText(const QString& text) {
  Label1->setText(text);
}

void Form3::SetValue(float value) {
  ProgressBar1->setValue(static_cast<int>(std::lround(std::clamp(value, 0.0F, 100.0F))));
}

void Form3::RequestCancel() {
  cancelRequest_ = kCancelOn;
}

void Form3::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
  // Another window of the program took over, e.g. a click on the main window. The run's own
  // message boxes (the cancel question among them) do not count as such a request.
  QWidget* now = QApplication::activeWindow();
  if (now != nullptr && now != this && qobject_cast<QMessageBox*>(now) == nullptr) {
    RequestCancel();
  }
}

// The run owns the dialog's life: closing it by its close box or Escape asks to cancel instead.
void Form3::closeEvent(QCloseEvent* event) {
  event->ignore();
  RequestCancel();
}

void Form3::reject() {
  RequestCancel();
}

}  // namespace verolin
