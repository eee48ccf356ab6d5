#include "view/deviation_colour_map.h"

#include <algorithm>
#include <cmath>

namespace verolin {
namespace {

int Channel(double share) {
  return static_cast<int>(std::lround(255.0 * std::clamp(share, 0.0, 1.0)));
}

}  // namespace

bool ColourMapBandUsable(double lower, double upper) {
  return std::isfinite(lower) && std::isfinite(upper) && lower <= upper;
}

QColor ColourMapAt(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Full saturation and value along the hue from blue (240°) down to red (0°).
  if (t < 0.25) return QColor(0, Channel(4 * t), 255);
  if (t < 0.5) return QColor(0, 255, Channel(1 - 4 * (t - 0.25)));
  if (t < 0.75) return QColor(Channel(4 * (t - 0.5)), 255, 0);
  return QColor(255, Channel(1 - 4 * (t - 0.75)), 0);
}

std::optional<QColor> DeviationMapColour(double deviation, double lower, double upper) {
  if (!ColourMapBandUsable(lower, upper) || !std::isfinite(deviation)) return std::nullopt;
  if (deviation <= lower && deviation < upper) return ColourMapAt(0.0);
  if (deviation >= upper && deviation > lower) return ColourMapAt(1.0);
  if (upper == lower) return ColourMapAt(0.5);
  // Halves first: the difference of two large limits must not overflow.
  return ColourMapAt((deviation / 2 - lower / 2) / (upper / 2 - lower / 2));
}

}  // namespace verolin
