#pragma once
// Answers the modal dialogs a test provokes, as a user would: it watches for the active modal
// window, records what it showed and presses a button.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

namespace verolin::testing {

struct SeenDialog {
  QString className;  // e.g. "QMessageBox", "verolin::Form4"
  QString title;
  QString text;  // message box text, or the end dialog's label
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // message box button texts, in the box's order
};

class DialogRobot : public QObject {
  Q_OBJECT

 public:
  DialogRobot();

  // Answers for Yes/No questions, in order; Yes when none is left. OK boxes are always closed
  // with OK, the end dialog with its OK button.
  std::deque<QMessageBox::StandardButton> answers;
  // Handlers for other modal dialogs (the file dialog), in order; an unexpected dialog is
  // rejected.
  std::deque<std::function<void(QWidget*)>> otherDialogs;

  std::vector<SeenDialog> seen;
  // "[title] text" of every message box seen, for compact assertions.
  QStringList Messages() const;

 private:
  void Poll();

  QTimer timer_;
  QPointer<QWidget> handled_;
};

// Receives the URLs the program asks the desktop to open, instead of the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder();
  ~UrlRecorder() override;
  QList<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

}  // namespace verolin::testing
