#pragma once
// A row caption of the main window: an orange square, then the caption text.

#include <QLabel>

namespace verolin {

class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  CaptionLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace verolin
