/*
 * Carries out a run's requests with Qt Widgets on the interface thread. Message boxes and the end
 * dialog are modal over owner_; the progress dialog is a non-modal Form3 tracked by a QPointer;
 * the result workbook is opened by the desktop. Progress text and value calls do nothing while no
 * dialog is loaded.
 */
#include "ui/qt_user_interface.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

#include "run/app_state.h"
#include "ui/form3.h"
#include "ui/form4.h"

namespace verolin {

// "\r\n" is replaced first so it becomes one line break, not two: "a\r\nb\rc" becomes "a\nb\nc".
QString DisplayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace("\r\n", "\n");
  s.replace('\r', '\n');
  return s;
}

QtUserInterface::QtUserInterface(QWidget* owner, AppState& app) : owner_(owner), app_(app) {}

QtUserInterface::~QtUserInterface() {
  // The QPointer reads null once the dialog is gone (unloaded, or deleted with owner_), so only a
  // live dialog is deleted here; deleting null does nothing.
  delete progress_.data();
}

MessageAnswer QtUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                           MessageButtons buttons, MessageIcon icon) {
  const bool yesNo = buttons == MessageButtons::YesNo;
  QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                  QString::fromStdString(title), DisplayText(text),
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner_);
  box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
  const int answer = box.exec();
  // An Ok box answers Ok however it was closed.
  if (!yesNo) return MessageAnswer::Ok;
  // Closing the question by its close box or Escape is the cautious answer: go on.
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

Form3* QtUserInterface::ProgressDialog() const {
  return progress_.data();
}

void QtUserInterface::ShowProgressDialog() {
  // The dialog is made once and reused while it exists; its Cancel sets app_.cancelRequest.
  if (progress_ == nullptr) progress_ = new Form3(app_.cancelRequest, owner_);
  progress_->show();
  progress_->raise();
  progress_->activateWindow();
}

void QtUserInterface::UnloadProgressDialog() {
  // Deleting the dialog while it is active hands activation back without a cancel request: the
  // dialog is gone before another window of the program becomes active.
  delete progress_.data();
}

void QtUserInterface::SetProgressText(const std::string& text) {
  if (progress_ != nullptr) progress_->SetText(DisplayText(text));
}

void QtUserInterface::SetProgressValue(float value) {
  if (progress_ != nullptr) progress_->SetValue(value);
}

void QtUserInterface::ProcessEvents() {
  QCoreApplication::processEvents();
}

void QtUserInterface::ShowEndDialog(const std::string& note) {
  // exec() runs the dialog's own event loop and returns once it closes.
  Form4 dialog(owner_, note);
  dialog.exec();
}

void QtUserInterface::ShowWorkbook(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace verolin
