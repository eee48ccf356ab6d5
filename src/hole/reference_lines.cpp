#include "hole/reference_lines.h"

namespace verolin {

Line3 lineInRunUnit(const ReferenceLine& line, double unitScale) {
  const Vec3& o = line.origin;
  return Line3{line.direction, Vec3{o.X / unitScale, o.Y / unitScale, o.Z / unitScale}};
}

double distPtLine(const Line3& line, const Vec3& q) {
  return std::sqrt(squaredDistPtLine(line, q));
}

NearestLine nearestLineSearch(const Vec3& q, const std::vector<std::optional<Line3>>& lines) {
  NearestLine nearest;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    const double d = distPtLine(*lines[i], q);
    if (d < nearest.dist) {
      nearest.dist = d;
      nearest.minLineId = static_cast<int>(i) + 1;
      nearest.line = *lines[i];
    }
  }
  return nearest;
}

}  // namespace verolin
