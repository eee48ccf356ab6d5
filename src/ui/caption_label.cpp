#include "ui/caption_label.h"

#include <QPainter>

namespace verolin {
namespace {
constexpr int kSquare = 9;  // side of the orange square, pixels
constexpr int kGap = 7;     // between square and text
}  // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName("caption");
  setIndent(kSquare + kGap);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  const int top = (height() - kSquare) / 2;
  painter.fillRect(QRect(contentsRect().left(), top, kSquare, kSquare), QColor(0xF3, 0x8B, 0x1C));
}

}  // namespace verolin
