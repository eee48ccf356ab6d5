/*
 * A widget that bins the deviations once at construction and paints them on every paint event. It
 * shades the tolerance band behind the bars and colours each bar by where its bin's centre lies
 * against the limits. Hatched overflow bins beside the plot show values beyond the binned range,
 * and axis labels mark the range ends and the limits. The overflow text serves both as the tooltip
 * and as a note in the plot's top right. All bars and both overflow bins share one height scale
 * set by the largest of their counts.
 */
#include "view/deviation_histogram.h"

#include <QPainter>
#include <algorithm>

#include "view/judge_colours.h"

namespace verolin {
namespace {

constexpr int kBinCount = 24;
constexpr int kMarginLeft = 34;
constexpr int kMarginRight = 10;
constexpr int kMarginTop = 10;
constexpr int kMarginBottom = 22;
constexpr int kOverflowWidth = 30;  // an overflow bin with its gap

}  // namespace

DeviationHistogram::DeviationHistogram(const std::vector<double>& deviations,
                                       std::optional<double> limitMin,
                                       std::optional<double> limitMax, int decimals,
                                       QWidget* parent)
    : QWidget(parent),
      bins_(BinDeviations(deviations, limitMin, limitMax, kBinCount)),
      limitMin_(limitMin),
      limitMax_(limitMax),
      decimals_(decimals) {
  setObjectName("histogram");
  // Set once, because the bins never change after construction.
  setToolTip(OverflowText());
  setMinimumHeight(140);
}

QString DeviationHistogram::OverflowText() const {
  QStringList parts;
  if (bins_.below > 0) {
    parts << QString("範囲外 ＜ %1 点 (最小 %2)")
                 .arg(bins_.below)
                 .arg(QString::number(bins_.lowest, 'f', decimals_));
  }
  if (bins_.above > 0) {
    parts << QString("範囲外 ＞ %1 点 (最大 %2)")
                 .arg(bins_.above)
                 .arg(QString::number(bins_.highest, 'f', decimals_));
  }
  return parts.join("  ");
}

void DeviationHistogram::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x20, 0x24, 0x2c));
  // Room for the overflow bins at either end when values lie beyond the range.
  const int leftOverflow = bins_.below > 0 ? kOverflowWidth : 0;
  const int rightOverflow = bins_.above > 0 ? kOverflowWidth : 0;
  const QRect plot = rect().adjusted(kMarginLeft + leftOverflow, kMarginTop,
                                     -kMarginRight - rightOverflow, -kMarginBottom);
  p.setPen(QColor(0xc8, 0xd0, 0xdc));
  // Counts are empty when there is neither a finite deviation nor a finite limit. A widget too
  // small to plot in also gets only the message.
  if (bins_.counts.empty() || plot.width() < 10 || plot.height() < 10) {
    p.drawText(rect(), Qt::AlignCenter, "誤差のデータがありません");
    return;
  }
  // Never zero when counts exist: BinDeviations widens a range narrower than 1e-9 to at least
  // 0.002.
  const double span = bins_.high() - bins_.low;
  const auto xOf = [&](double v) {
    return plot.left() + static_cast<int>((v - bins_.low) / span * plot.width());
  };
  // The tolerance band behind the bars.
  if (limitMin_ || limitMax_) {
    // A missing limit carries the band to that edge of the plot.
    const int x0 = limitMin_ ? xOf(*limitMin_) : plot.left();
    const int x1 = limitMax_ ? xOf(*limitMax_) : plot.right();
    p.fillRect(QRect(QPoint(x0, plot.top()), QPoint(x1, plot.bottom())), QColor(60, 110, 90, 110));
    p.setPen(QPen(QColor(0x9c, 0xe6, 0xb4), 1, Qt::DashLine));
    if (limitMin_) p.drawLine(x0, plot.top(), x0, plot.bottom());
    if (limitMax_) p.drawLine(x1, plot.top(), x1, plot.bottom());
  }
  // The 1 keeps the divisions below defined when every count is zero, for example when only the
  // limits were given.
  const int most = std::max(
      {1, *std::max_element(bins_.counts.begin(), bins_.counts.end()), bins_.below, bins_.above});
  for (std::size_t i = 0; i < bins_.counts.size(); ++i) {
    const double from = bins_.low + bins_.width * static_cast<double>(i);
    const double centre = from + bins_.width / 2;
    JudgeClass judge = JudgeClass::pass;
    // Judged by the bin's centre. With limits 0 and 1, a bin from 0.95 of width 0.1 has its centre
    // at 1.0, which is not above the upper limit, so it stays pass.
    if (limitMin_ && centre < *limitMin_) judge = JudgeClass::under;
    if (limitMax_ && centre > *limitMax_) judge = JudgeClass::over;
    // Integer scaling truncates. One value among 500 in a 100-pixel plot gives h = 0, and that bar
    // is not drawn.
    const int h = bins_.counts[i] * plot.height() / most;
    const QRect bar(QPoint(xOf(from) + 1, plot.bottom() - h),
                    QPoint(xOf(from + bins_.width) - 1, plot.bottom()));
    if (h > 0) p.fillRect(bar, JudgeColour(judge));
  }
  // Overflow bins: hatched, with how many values lie beyond (the furthest is in the text).
  const QFontMetrics fm(font());
  const auto overflow = [&](int count, int left, JudgeClass judge, const QString& arrow) {
    if (count == 0) return;
    // Overflow bins are at least 2 pixels high, so even one value stays visible.
    const int h = std::max(2, count * plot.height() / most);
    const QRect bar(left, plot.bottom() - h, kOverflowWidth - 8, h);
    p.fillRect(bar, QBrush(JudgeColour(judge), Qt::Dense4Pattern));
    p.setPen(JudgeColour(judge));
    p.drawRect(bar);
    p.setPen(QColor(0xc8, 0xd0, 0xdc));
    p.drawText(
        QRect(left - 6, std::max(0, bar.top() - fm.height() - 1), kOverflowWidth + 4, fm.height()),
        Qt::AlignHCenter, QString::number(count));
    p.drawText(QRect(left - 6, plot.bottom() + 4, kOverflowWidth + 4, fm.height()),
               Qt::AlignHCenter, arrow);
  };
  // Coloured as under only when the furthest low value lies below the lower limit, and as pass
  // otherwise. The upper side below is judged the same way against the upper limit.
  overflow(bins_.below, plot.left() - kOverflowWidth + 2,
           limitMin_ && bins_.lowest < *limitMin_ ? JudgeClass::under : JudgeClass::pass, "＜");
  overflow(bins_.above, plot.right() + 8,
           limitMax_ && bins_.highest > *limitMax_ ? JudgeClass::over : JudgeClass::pass, "＞");

  p.setPen(QColor(0xc8, 0xd0, 0xdc));
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  // The top of the vertical axis is labelled with the scale's maximum, `most`.
  p.drawText(QRect(0, plot.top() - 6, kMarginLeft - 4, 14), Qt::AlignRight, QString::number(most));
  p.drawText(QRect(0, plot.bottom() - 8, kMarginLeft - 4, 14), Qt::AlignRight, "0");
  const QString beyond = OverflowText();
  if (!beyond.isEmpty()) {
    p.drawText(plot.adjusted(4, 0, -4, 0), Qt::AlignTop | Qt::AlignRight, beyond);
  }
  // Axis labels left to right, each only where it does not run into the one before.
  std::vector<double> marks = {bins_.low, bins_.high()};
  if (limitMin_) marks.push_back(*limitMin_);
  if (limitMax_) marks.push_back(*limitMax_);
  std::sort(marks.begin(), marks.end());
  int freeFrom = 0;
  for (double v : marks) {
    const QString text = QString::number(v, 'f', decimals_);
    const int w = fm.horizontalAdvance(text);
    // Clamped so labels at the range ends stay inside the widget.
    const int x = std::clamp(xOf(v) - w / 2, 0, width() - w);
    if (x < freeFrom) continue;
    p.drawText(QRect(x, plot.bottom() + 4, w, fm.height()), Qt::AlignLeft, text);
    freeFrom = x + w + 6;
  }
}

}  // namespace verolin
