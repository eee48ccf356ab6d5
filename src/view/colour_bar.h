#pragma once
// The colour bar of the deviation colour map: the band from its lower to its upper limit with
// the middle marked, and at each end a cap in the end's colour that says values beyond the band
// take it. Painted into the window beside the view and into the report below its picture.

#include <QWidget>

class QPainter;

namespace verolin {

struct ColourBarText {
  double lower = 0.0;
  double upper = 0.0;
  int decimals = 3;
  QString noneCaption;  // "面なし" or "直線なし" for the grey of points without one; empty: none
};

// Vertical: upper limit on top, labels to the right. Horizontal: lower limit on the left, labels
// below. Uses the painter's font.
void PaintColourBar(QPainter& painter, const QRectF& box, const ColourBarText& text,
                    Qt::Orientation orientation);

class ColourBar : public QWidget {
 public:
  explicit ColourBar(ColourBarText text, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ColourBarText text_;
};

}  // namespace verolin
