#pragma once
// The end dialog of a completed run. Modal and topmost, so it stays above the windows the run
// leaves open.

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace verolin {

class Form4 : public QDialog {
  Q_OBJECT

 public:
  // note: shown below the message when not empty (marks the run had to leave out).
  explicit Form4(QWidget* parent, const std::string& note = {});

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;  // the note
  QPushButton* Command1 = nullptr;
};

}  // namespace verolin
