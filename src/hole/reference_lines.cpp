#include "hole/reference_lines.h"

#include <algorithm>
#include <limits>

namespace verolin {

Line3 lineInRunUnit(const ReferenceLine& line, double unitScale) {
  const Vec3& o = line.origin;
  return Line3{line.direction, Vec3{o.X / unitScale, o.Y / unitScale, o.Z / unitScale}};
}

double distPtLine(const Line3& line, const Vec3& q) {
  return std::sqrt(squaredDistPtLine(line, q));
}

LineTable lineTable(const std::vector<std::optional<Line3>>& lines) {
  LineTable table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    const Line3& l = *lines[i];
    table.ox.push_back(l.point.X);
    table.oy.push_back(l.point.Y);
    table.oz.push_back(l.point.Z);
    table.ux.push_back(l.direction.X);
    table.uy.push_back(l.direction.Y);
    table.uz.push_back(l.direction.Z);
    table.numbers.push_back(static_cast<int>(i) + 1);
    table.lines.push_back(l);
  }
  return table;
}

NearestLine nearestLineSearch(const Vec3& q, const LineTable& table) {
  constexpr std::size_t kChunk = 16;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  NearestLine nearest;
  std::size_t best = kNone;
  const std::size_t n = table.numbers.size();
  double squares[kChunk];
  for (std::size_t start = 0; start < n; start += kChunk) {
    const std::size_t m = std::min(kChunk, n - start);
    const double* ox = table.ox.data() + start;
    const double* oy = table.oy.data() + start;
    const double* oz = table.oz.data() + start;
    const double* ux = table.ux.data() + start;
    const double* uy = table.uy.data() + start;
    const double* uz = table.uz.data() + start;
    // The same operations in the same order as squaredDistPtLine.
    for (std::size_t k = 0; k < m; ++k) {
      const double t = (ux[k] * (q.X - ox[k]) + uy[k] * (q.Y - oy[k])) + uz[k] * (q.Z - oz[k]);
      const double dx = (ox[k] + t * ux[k]) - q.X;
      const double dy = (oy[k] + t * uy[k]) - q.Y;
      const double dz = (oz[k] + t * uz[k]) - q.Z;
      squares[k] = (dx * dx + dy * dy) + dz * dz;
    }
    // The smallest square; a NaN never wins.
    std::size_t c = kNone;
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < m; ++k) {
      const bool smaller = squares[k] < smallest;
      smallest = smaller ? squares[k] : smallest;
      c = smaller ? k : c;
    }
    if (c == kNone) continue;
    // sqrt never decreases, so the smallest root is the root of the smallest square; an earlier
    // line whose square rounds to the same root is as near and wins by its lower number. Such a
    // square lies within a few units in the last place of the smallest.
    const double root = std::sqrt(smallest);
    const double tieBound = smallest + smallest * 0x1p-50;
    for (std::size_t k = 0; k < c; ++k) {
      if (squares[k] <= tieBound && std::sqrt(squares[k]) == root) {
        c = k;
        break;
      }
    }
    if (root < nearest.dist) {
      nearest.dist = root;
      best = start + c;
    }
  }
  if (best != kNone) {
    nearest.minLineId = table.numbers[best];
    nearest.line = table.lines[best];
  }
  return nearest;
}

NearestLine nearestLineSearch(const Vec3& q, const std::vector<std::optional<Line3>>& lines) {
  return nearestLineSearch(q, lineTable(lines));
}

}  // namespace verolin
