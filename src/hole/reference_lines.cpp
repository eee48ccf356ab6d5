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
  // sqrt never decreases, so a line whose square is not below the best square cannot have a
  // smaller root: only the few candidates that can win pay for a root. Comparing the roots, not
  // the squares, keeps the lower number among lines whose roots are equal.
  double bestSquare = nearest.dist * nearest.dist;
  std::size_t best = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    const double d2 = squaredDistPtLine(*lines[i], q);
    if (!(d2 < bestSquare)) continue;
    const double d = std::sqrt(d2);
    if (d < nearest.dist) {
      nearest.dist = d;
      bestSquare = d2;
      best = i;
    }
  }
  if (best < lines.size()) {
    nearest.minLineId = static_cast<int>(best) + 1;
    nearest.line = *lines[best];
  }
  return nearest;
}

}  // namespace verolin
