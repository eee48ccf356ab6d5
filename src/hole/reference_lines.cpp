#include "hole/reference_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Where the processor has AVX2 the four lanes below are one instruction; elsewhere two.
#if defined(__x86_64__)
#define VEROLIN_LANE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VEROLIN_LANE_CLONES
#endif

namespace {
// Four doubles worked on at once; each lane does exactly the scalar operations (no fused
// multiply-add is enabled, so no lane rounds differently from squaredDistPtLine).
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
using LaneIndex = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));
}  // namespace

// Four points against one line at a time, the lines in table order.
VEROLIN_LANE_CLONES std::vector<NearestLineNumber> nearestLineSearch(
    const std::vector<Vec3>& points, const LineTable& table) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t n = table.numbers.size();
  std::vector<NearestLineNumber> result(points.size());
  std::vector<double> squares(4 * n);  // line k's squares of the four points at 4k .. 4k+3
  for (std::size_t start = 0; start < points.size(); start += 4) {
    const std::size_t m = std::min<std::size_t>(4, points.size() - start);
    // A missing point is NaN: its squares are NaN and never win.
    Lanes qx = {nan, nan, nan, nan}, qy = qx, qz = qx;
    for (std::size_t l = 0; l < m; ++l) {
      const Vec3& q = points[start + l];
      qx[l] = q.X;
      qy[l] = q.Y;
      qz[l] = q.Z;
    }
    // Each lane keeps its first smallest square.
    Lanes smallest = {inf, inf, inf, inf};
    LaneIndex at = {-1, -1, -1, -1};
    for (std::size_t k = 0; k < n; ++k) {
      const double ox = table.ox[k], oy = table.oy[k], oz = table.oz[k];
      const double ux = table.ux[k], uy = table.uy[k], uz = table.uz[k];
      // The same operations in the same order as squaredDistPtLine, lane by lane.
      const Lanes t = (ux * (qx - ox) + uy * (qy - oy)) + uz * (qz - oz);
      const Lanes dx = (ox + t * ux) - qx;
      const Lanes dy = (oy + t * uy) - qy;
      const Lanes dz = (oz + t * uz) - qz;
      const Lanes square = (dx * dx + dy * dy) + dz * dz;
      std::memcpy(&squares[4 * k], &square, sizeof square);
      const LaneIndex smaller = square < smallest;
      const auto index = static_cast<std::int64_t>(k);
      smallest = smaller ? square : smallest;
      at = smaller ? LaneIndex{index, index, index, index} : at;
    }
    // sqrt never decreases, so the smallest root is the root of the smallest square; an earlier
    // line whose square rounds to the same root is as near and wins by its lower number. Such a
    // square lies within a few units in the last place of the smallest: the lanes that have one
    // are found first, for all four at once, as nearly always none has.
    const Lanes tieBound = smallest + smallest * 0x1p-50;
    LaneIndex candidate = {0, 0, 0, 0};
    for (std::size_t k = 0; k < n; ++k) {
      Lanes square;
      std::memcpy(&square, &squares[4 * k], sizeof square);
      const auto index = static_cast<std::int64_t>(k);
      candidate |= (square <= tieBound) & (LaneIndex{index, index, index, index} < at);
    }
    for (std::size_t l = 0; l < m; ++l) {
      if (at[l] < 0) continue;
      auto c = static_cast<std::size_t>(at[l]);
      const double root = std::sqrt(smallest[l]);
      if (candidate[l] != 0) {
        for (std::size_t k = 0; k < c; ++k) {
          const double square = squares[4 * k + l];
          if (square <= tieBound[l] && std::sqrt(square) == root) {
            c = k;
            break;
          }
        }
      }
      NearestLineNumber& nearest = result[start + l];
      if (root < nearest.dist) {
        nearest.dist = root;
        nearest.minLineId = table.numbers[c];
      }
    }
  }
  return result;
}

NearestLine nearestLineSearch(const Vec3& q, const LineTable& table) {
  const NearestLineNumber found = nearestLineSearch(std::vector<Vec3>{q}, table).front();
  NearestLine nearest;
  nearest.minLineId = found.minLineId;
  nearest.dist = found.dist;
  if (found.minLineId != 0) {
    const auto at = std::lower_bound(table.numbers.begin(), table.numbers.end(), found.minLineId);
    nearest.line = table.lines[static_cast<std::size_t>(at - table.numbers.begin())];
  }
  return nearest;
}

NearestLine nearestLineSearch(const Vec3& q, const std::vector<std::optional<Line3>>& lines) {
  return nearestLineSearch(q, lineTable(lines));
}

}  // namespace verolin
