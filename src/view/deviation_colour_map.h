#pragma once
// The continuous colour map of deviations over the tolerance band: blue at the lower limit,
// green at the band's middle, red at the upper limit (through cyan and yellow); values beyond
// the band take the colour of the end they passed.

#include <QColor>
#include <optional>

namespace verolin {

// Whether the limits make a band to colour by: both finite and lower <= upper.
bool ColourMapBandUsable(double lower, double upper);

// The colour of `deviation`; none when the band is not usable or the deviation is not a finite
// number. A zero-width band colours values below it blue, above it red and on it green.
std::optional<QColor> DeviationMapColour(double deviation, double lower, double upper);

// The colour at `t` along the map, 0 (lower limit) to 1 (upper limit), clamped.
QColor ColourMapAt(double t);

}  // namespace verolin
