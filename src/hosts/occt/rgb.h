#pragma once
// Colours as the host boundary gives them (0..255 per channel, sRGB), and their OCCT form.

#include <Quantity_Color.hxx>

#include <cmath>

namespace verolin::occt {

struct Rgb {
  int r = 0;  // 0..255
  int g = 0;
  int b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Quantity_Color ToQuantityColor(const Rgb& c) {
  return Quantity_Color(c.r / 255.0, c.g / 255.0, c.b / 255.0, Quantity_TOC_sRGB);
}

inline Rgb ToRgb(const Quantity_Color& c) {
  double r = 0.0, g = 0.0, b = 0.0;
  c.Values(r, g, b, Quantity_TOC_sRGB);
  const auto channel = [](double x) { return static_cast<int>(std::lround(x * 255.0)); };
  return Rgb{channel(r), channel(g), channel(b)};
}

}  // namespace verolin::occt
