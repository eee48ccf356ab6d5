/*
 * Paints the program icon with QPainter at seven square sizes, from 16 to 256 pixels, and gathers
 * them in one QIcon so the platform can pick the nearest size. Draw works in 256-unit coordinates
 * that are scaled to each pixmap.
 */
#include "ui/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace verolin {
namespace {

QPixmap Draw(int size) {
  QPixmap pixmap(size, size);
  // The transparent fill keeps the corners outside the rounded rectangle see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // At 32 pixels, for example, the scale is 0.125, so the 240-unit rectangle covers 30 pixels.
  p.scale(size / 256.0, size / 256.0);
  QLinearGradient background(0, 0, 256, 256);
  background.setColorAt(0, QColor("#1d4066"));
  background.setColorAt(0.6, QColor("#12304f"));
  background.setColorAt(1, QColor("#0a1d33"));
  p.setPen(Qt::NoPen);
  p.setBrush(background);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 36, 36);
  // A measured surface and its probe points.
  QPainterPath surface(QPointF(40, 170));
  surface.cubicTo(90, 120, 160, 120, 216, 150);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor("#9fb6cf"), 8, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(surface);
  // The points are drawn after the curve so they sit on top of it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor("#3cc864"));
  p.drawEllipse(QPointF(70, 138), 11, 11);
  p.drawEllipse(QPointF(128, 118), 11, 11);
  p.setBrush(QColor("#e03c3c"));
  p.drawEllipse(QPointF(186, 124), 11, 11);
  p.setPen(QPen(QColor("#e03c3c"), 5));
  p.drawLine(QPointF(186, 124), QPointF(186, 142));
  QFont font("sans-serif");
  // The pixel size is in the scaled 256-unit space, so the letter shrinks along with the icon.
  font.setPixelSize(56);
  font.setBold(true);
  font.setItalic(true);
  p.setFont(font);
  p.setPen(QColor("#f7a541"));
  p.drawText(QRectF(0, 166, 256, 70), Qt::AlignHCenter | Qt::AlignVCenter, "V");
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace verolin
