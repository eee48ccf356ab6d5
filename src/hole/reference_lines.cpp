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
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::size_t padded = (table.numbers.size() + 3) / 4 * 4;
  for (std::vector<double>* column :
       {&table.ox, &table.oy, &table.oz, &table.ux, &table.uy, &table.uz}) {
    column->resize(padded, nan);
  }
  return table;
}

namespace {
// Four doubles worked on at once; each lane does exactly the scalar operations (no fused
// multiply-add is enabled, so no lane rounds differently from squaredDistPtLine).
using Lanes = double __attribute__((vector_size(4 * sizeof(double))));
using LaneIndex = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));

void Load(Lanes& to, const double* from) {
  std::memcpy(&to, from, sizeof to);
}
}  // namespace

// Where the processor has AVX2 the four lanes are one instruction; elsewhere two.
__attribute__((target_clones("avx2", "default"))) NearestLine nearestLineSearch(
    const Vec3& q, const LineTable& table) {
  constexpr std::size_t kChunk = 16;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  constexpr double inf = std::numeric_limits<double>::infinity();
  NearestLine nearest;
  std::size_t best = kNone;
  const std::size_t n = table.ox.size();  // a multiple of 4
  const Lanes qx = {q.X, q.X, q.X, q.X}, qy = {q.Y, q.Y, q.Y, q.Y}, qz = {q.Z, q.Z, q.Z, q.Z};
  double squares[kChunk];
  for (std::size_t start = 0; start < n; start += kChunk) {
    const std::size_t m = std::min(kChunk, n - start);
    // Each lane keeps its first smallest square; a NaN (a padding line) never wins.
    Lanes smallest = {inf, inf, inf, inf};
    LaneIndex at = {-1, -1, -1, -1};
    LaneIndex k4 = {0, 1, 2, 3};
    for (std::size_t k = 0; k < m; k += 4, k4 += 4) {
      const std::size_t i = start + k;
      Lanes ox, oy, oz, ux, uy, uz;
      Load(ox, &table.ox[i]);
      Load(oy, &table.oy[i]);
      Load(oz, &table.oz[i]);
      Load(ux, &table.ux[i]);
      Load(uy, &table.uy[i]);
      Load(uz, &table.uz[i]);
      // The same operations in the same order as squaredDistPtLine, lane by lane.
      const Lanes t = (ux * (qx - ox) + uy * (qy - oy)) + uz * (qz - oz);
      const Lanes dx = (ox + t * ux) - qx;
      const Lanes dy = (oy + t * uy) - qy;
      const Lanes dz = (oz + t * uz) - qz;
      const Lanes square = (dx * dx + dy * dy) + dz * dz;
      std::memcpy(&squares[k], &square, sizeof square);
      const LaneIndex smaller = square < smallest;
      smallest = smaller ? square : smallest;
      at = smaller ? k4 : at;
    }
    // The first smallest of the chunk: of equal squares the lower line.
    int lane = 0;
    for (int l = 1; l < 4; ++l) {
      if (smallest[l] < smallest[lane] || (smallest[l] == smallest[lane] && at[l] < at[lane])) {
        lane = l;
      }
    }
    if (at[lane] < 0) continue;
    std::size_t c = static_cast<std::size_t>(at[lane]);
    const double least = smallest[lane];
    // sqrt never decreases, so the smallest root is the root of the smallest square; an earlier
    // line whose square rounds to the same root is as near and wins by its lower number. Such a
    // square lies within a few units in the last place of the smallest.
    const double root = std::sqrt(least);
    const double tieBound = least + least * 0x1p-50;
    // Nearly always the least is the only square that close; only then is the scan needed.
    const Lanes bound = {tieBound, tieBound, tieBound, tieBound};
    LaneIndex close = {0, 0, 0, 0};
    for (std::size_t k = 0; k < m; k += 4) {
      Lanes square;
      Load(square, &squares[k]);
      close -= square <= bound;
    }
    if (close[0] + close[1] + close[2] + close[3] > 1) {
      for (std::size_t k = 0; k < c; ++k) {
        if (squares[k] <= tieBound && std::sqrt(squares[k]) == root) {
          c = k;
          break;
        }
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
