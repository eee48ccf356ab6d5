#pragma once
// The progress dialog of a run: step text, progress bar and the Cancel button. Not modal. It only
// raises the cancel request; the run reacts at its next cancel point.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace verolin {

class CancelRequest;

class Form3 : public QDialog {
  Q_OBJECT

 public:
  // cancelRequest: the program-wide flag, set to "ON" by Cancel.
  Form3(CancelRequest& cancelRequest, QWidget* parent);

  void SetText(const QString& text);
  void SetValue(float value);

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Command1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void RequestCancel();

  CancelRequest& cancelRequest_;
};

}  // namespace verolin
