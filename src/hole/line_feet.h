#pragma once
// The iterative correction's answers for hole position: every moved point's nearest line chosen
// again, by the rule of the matching loop, and its offset from the foot on that line.

#include <vector>

#include "bestfit/iterative_fit.h"
#include "geometry/vec3.h"

namespace verolin {

// `lines` in model coordinates and the run's unit, table order; the points are placed through
// `frame`. The two residuals of a point are its offset from the line along two directions square
// to the line (smooth where the distance is not); the deviation is the distance.
FootOracle lineFeet(const AxisFrame& frame, const std::vector<Line3>& lines);

}  // namespace verolin
