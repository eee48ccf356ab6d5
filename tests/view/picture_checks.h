#pragma once
// Looking at a drawn view: colours near a place, and mouse events sent straight to a widget.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>

namespace verolin::testing {

inline bool Near(QRgb p, int r, int g, int b, int tolerance) {
  return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
         std::abs(qBlue(p) - b) <= tolerance;
}

// Whether a pixel of that colour lies within `radius` pixels of `at`.
inline bool ColourNear(const QImage& image, QPoint at, int radius, int r, int g, int b) {
  for (int y = at.y() - radius; y <= at.y() + radius; ++y) {
    for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      if (Near(image.pixel(x, y), r, g, b, 12)) return true;
    }
  }
  return false;
}

// Whether a pixel of that colour lies in the rectangle.
inline bool ColourIn(const QImage& image, const QRect& area, int r, int g, int b) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.rect().contains(x, y) && Near(image.pixel(x, y), r, g, b, 12)) return true;
    }
  }
  return false;
}

inline void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

}  // namespace verolin::testing
