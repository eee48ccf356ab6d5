/*
 * Paints the legend of the deviation colour map. It draws a gradient bar between the lower and
 * upper limits and a triangular cap at each end, filled with that end's colour. Tick labels mark
 * both limits and the middle, and a grey swatch with its caption follows when `noneCaption` is
 * set. PaintColourBar does all the drawing from a box and the painter's font, either vertically or
 * horizontally, so any painter can use it. ColourBar only holds the text, gives its size and calls
 * PaintColourBar vertically inside a 4-pixel inset.
 */
#include "view/colour_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "view/deviation_colour_map.h"
#include "view/judge_colours.h"

namespace verolin {
namespace {

// Formats with fixed decimals, so -0.0004 at 3 decimals first gives "-0.000" and then becomes
// "0.000".
QString Number(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  // A value that rounds to zero shows no minus sign, as the table shows it.
  if (s.startsWith('-') && s.mid(1).toDouble() == 0.0) s = s.mid(1);
  return s;
}

// The stops sit at the quarter points, where ColourMapAt changes piece. The gradient's linear
// blending between them follows the map's blue, cyan, green, yellow, red path.
QLinearGradient Gradient(const QPointF& from, const QPointF& to) {
  QLinearGradient g(from, to);
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) g.setColorAt(t, ColourMapAt(t));
  return g;
}

// A triangle pointing from `base` (its middle) `length` along `direction`, `width` wide.
QPainterPath Cap(const QPointF& base, const QPointF& direction, double length, double width) {
  // The direction turned a quarter turn. The callers pass unit directions, so the base edge is
  // `width` long and at right angles to the cap's axis.
  const QPointF across(-direction.y(), direction.x());
  QPainterPath path;
  path.moveTo(base - across * (width / 2));
  path.lineTo(base + direction * length);
  path.lineTo(base + across * (width / 2));
  path.closeSubpath();
  return path;
}

}  // namespace

void PaintColourBar(QPainter& painter, const QRectF& box, const ColourBarText& text,
                    Qt::Orientation orientation) {
  // Saved here and restored at the end, so the pen, brush and render hint set below do not stay on
  // the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const QPen outline(QColor(120, 120, 120));
  // Computed as halves added so that two large limits cannot overflow, as in DeviationMapColour.
  const double middle = text.lower / 2 + text.upper / 2;
  const struct {
    double t;
    QString label;
  } ticks[] = {{1.0, Number(text.upper, text.decimals) + " (上限)"},
               {0.5, Number(middle, text.decimals)},
               {0.0, Number(text.lower, text.decimals) + " (下限)"}};
  const QString over = "上限超え", under = "下限未満";
  if (orientation == Qt::Vertical) {
    // The bar is 18 wide, or a quarter of the box width when the box is narrower than 72. Each cap
    // is 90% of the bar width long.
    const double barWidth = std::min(18.0, box.width() / 4);
    const double capLength = barWidth * 0.9;
    const double none = text.noneCaption.isEmpty() ? 0.0 : line * 1.8;
    // Room above the bar for the cap and the over label, and below it for the cap, the under label
    // and, with a caption, the swatch line. For example, a 15-pixel line and an 18-wide bar give a
    // cap of 16.2 and top = box.top + 9 + 16.2.
    const double top = box.top() + line * 0.6 + capLength;
    const double bottom = box.bottom() - none - line * 0.6 - capLength;
    // At least 1 high, so a cramped box still yields a valid rectangle.
    const QRectF bar(box.left() + 2, top, barWidth, std::max(bottom - top, 1.0));
    const double labelX = bar.right() + 6;
    painter.setPen(outline);
    painter.setBrush(ColourMapAt(1.0));
    painter.drawPath(
        Cap(QPointF(bar.center().x(), bar.top()), QPointF(0, -1), capLength, barWidth));
    painter.setBrush(ColourMapAt(0.0));
    painter.drawPath(
        Cap(QPointF(bar.center().x(), bar.bottom()), QPointF(0, 1), capLength, barWidth));
    // The gradient runs from bottom to top, so the lower limit is blue at the bottom and the upper
    // limit is red at the top.
    painter.fillRect(bar, Gradient(bar.bottomLeft(), bar.topLeft()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    const QColor ink = QColor(Qt::black);
    painter.setPen(ink);
    const auto label = [&](double y, const QString& s) {
      painter.drawText(QRectF(labelX, y - line / 2, box.right() - labelX, line),
                       Qt::AlignLeft | Qt::AlignVCenter, s);
    };
    // The over and under labels sit level with the middle of their caps, moved 0.3 line further
    // out.
    label(bar.top() - capLength / 2 - line * 0.3, over);
    for (const auto& tick : ticks) {
      // t = 1 maps to the bar's top and t = 0 to its bottom.
      const double y = bar.bottom() - tick.t * bar.height();
      painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
      // The two end labels move 0.35 line toward the middle (the top one down, the bottom one up),
      // so they do not crowd the cap labels.
      label(y + (tick.t == 1.0 ? line * 0.35 : tick.t == 0.0 ? -line * 0.35 : 0.0), tick.label);
    }
    label(bar.bottom() + capLength / 2 + line * 0.3, under);
    if (!text.noneCaption.isEmpty()) {
      // The swatch takes the last line of the box, the space `none` kept free below the under
      // label.
      const QRectF swatch(bar.left(), box.bottom() - line * 1.3, barWidth, line);
      painter.fillRect(swatch, NoElementColour());
      painter.setPen(outline);
      painter.drawRect(swatch);
      painter.setPen(ink);
      label(swatch.center().y(), text.noneCaption);
    }
  } else {
    // The bar is one text line tall, or a third of the box height when that is smaller. Each cap
    // is 90% of the bar height long.
    const double barHeight = std::min(line, box.height() / 3);
    const double overWidth = metrics.horizontalAdvance(over) + 6;
    const double underWidth = metrics.horizontalAdvance(under) + 6;
    const double capLength = barHeight * 0.9;
    const double noneWidth = text.noneCaption.isEmpty()
                                 ? 0.0
                                 : metrics.horizontalAdvance(text.noneCaption) + barHeight * 3;
    // The left reserve holds the under label and the left cap. The right reserve holds the caption
    // strip, the over label and the right cap.
    const double left = box.left() + underWidth + capLength;
    const double right = box.right() - noneWidth - overWidth - capLength;
    const QRectF bar(left, box.top() + 1, std::max(right - left, 1.0), barHeight);
    painter.setPen(outline);
    painter.setBrush(ColourMapAt(0.0));
    painter.drawPath(
        Cap(QPointF(bar.left(), bar.center().y()), QPointF(-1, 0), capLength, barHeight));
    painter.setBrush(ColourMapAt(1.0));
    painter.drawPath(
        Cap(QPointF(bar.right(), bar.center().y()), QPointF(1, 0), capLength, barHeight));
    painter.fillRect(bar, Gradient(bar.topLeft(), bar.topRight()));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(box.left(), bar.top(), underWidth, bar.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, under);
    painter.drawText(QRectF(bar.right() + capLength + 4, bar.top(), overWidth, bar.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, over);
    for (const auto& tick : ticks) {
      const double x = bar.left() + tick.t * bar.width();
      painter.drawLine(QPointF(x, bar.bottom()), QPointF(x, bar.bottom() + 3));
      const double w = metrics.horizontalAdvance(tick.label) + 4;
      // Each tick label is kept between the two cap tips. For example, the lower-limit label
      // centred on bar.left moves right whenever half its width exceeds the cap length.
      const double from =
          std::clamp(x - w / 2, bar.left() - capLength, bar.right() + capLength - w);
      painter.drawText(QRectF(from, bar.bottom() + 3, w, line), Qt::AlignCenter, tick.label);
    }
    if (!text.noneCaption.isEmpty()) {
      // The swatch starts one bar height into the strip reserved for the caption.
      const double x = box.right() - noneWidth + barHeight;
      const QRectF swatch(x, bar.top(), barHeight * 1.2, barHeight);
      painter.fillRect(swatch, NoElementColour());
      painter.setPen(outline);
      painter.drawRect(swatch);
      painter.setPen(Qt::black);
      painter.drawText(QRectF(swatch.right() + 4, bar.top(), noneWidth, bar.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text.noneCaption);
    }
  }
  painter.restore();
}

ColourBar::ColourBar(ColourBarText text, QWidget* parent)
    : QWidget(parent), text_(std::move(text)) {
  setObjectName("colourBar");
  setMinimumHeight(200);
}

QSize ColourBar::sizeHint() const {
  const QFontMetrics metrics(font());
  const int widest = std::max(
      {metrics.horizontalAdvance(QString::number(text_.lower, 'f', text_.decimals) + " (下限)"),
       metrics.horizontalAdvance(QString::number(text_.upper, 'f', text_.decimals) + " (上限)"),
       metrics.horizontalAdvance("上限超え"), metrics.horizontalAdvance(text_.noneCaption)});
  // Width: 18 for the bar, 12 for the gap and tick, the widest label, and 6 to spare. The height
  // is fixed at 300.
  return QSize(18 + 12 + widest + 6, 300);
}

void ColourBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background is filled first because PaintColourBar draws only the bar, caps, lines and
  // text.
  painter.fillRect(rect(), palette().window());
  PaintColourBar(painter, QRectF(rect()).adjusted(4, 4, -4, -4), text_, Qt::Vertical);
}

}  // namespace verolin
