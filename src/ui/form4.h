#pragma once
// The end dialog of a completed run. Modal and topmost, so it stays above the windows the run
// leaves open.

#include <QDialog>

class QLabel;
class QPushButton;

namespace verolin {

class Form4 : public QDialog {
  Q_OBJECT

 public:
  explicit Form4(QWidget* parent);

  QLabel* Label1 = nullptr;
  QPushButton* Command1 = nullptr;
};

}  // namespace verolin
