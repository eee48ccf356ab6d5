/*
 * Every 5 ms the timer polls for the active modal widget and answers each new one once. Message
 * boxes are answered from the answers queue, or with OK or rejected, and Form4 is closed with
 * Command1. Any other dialog goes to the next queued handler or, if it is a QDialog, is rejected.
 * Each is recorded in seen first.
 */
#include "dialog_robot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "ui/form4.h"

namespace verolin::testing {

DialogRobot::DialogRobot() {
  connect(&timer_, &QTimer::timeout, this, &DialogRobot::Poll);
  timer_.start(5);
}

QStringList DialogRobot::Messages() const {
  QStringList out;
  for (const SeenDialog& d : seen) {
    if (d.className == "QMessageBox") out << "[" + d.title + "] " + d.text;
  }
  return out;
}

void DialogRobot::Poll() {
  QWidget* w = QApplication::activeModalWidget();
  // handled_ keeps the dialog just answered from being recorded again while it is still closing.
  if (w == nullptr || w == handled_ || !w->isVisible()) return;
  handled_ = w;
  SeenDialog d;
  d.className = QString::fromLatin1(w->metaObject()->className());
  d.title = w->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    d.text = box->text();
    d.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) d.buttons << b->text();
    seen.push_back(d);
    // A box with a Yes button is a question: answers {No} clicks No and empties the queue, and Yes
    // is clicked when the queue is empty or the box lacks the queued button.
    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
      const auto answer = answers.empty() ? QMessageBox::Yes : answers.front();
      if (!answers.empty()) answers.pop_front();
      QAbstractButton* b = box->button(answer);
      (b != nullptr ? b : yes)->click();
    } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->reject();
    }
    return;
  }
  if (auto* end = qobject_cast<Form4*>(w)) {
    d.text = end->Label1->text();
    // A non-empty Label2 is appended on a new line after Label1.
    if (!end->Label2->text().isEmpty()) d.text += "\n" + end->Label2->text();
    seen.push_back(d);
    end->Command1->click();
    return;
  }
  seen.push_back(d);
  if (!otherDialogs.empty()) {
    // Handlers are used once each, in the order queued.
    auto handler = std::move(otherDialogs.front());
    otherDialogs.pop_front();
    handler(w);
  } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
    dialog->reject();
  }
}

UrlRecorder::UrlRecorder() {
  // File URLs go to the Open slot until the destructor unregisters it.
  QDesktopServices::setUrlHandler("file", this, "Open");
}

UrlRecorder::~UrlRecorder() {
  QDesktopServices::unsetUrlHandler("file");
}

}  // namespace verolin::testing
