#pragma once
// The gathered reference lines as geometry in the run's unit, the point-to-line distance and the
// nearest-line rule shared by the line best fit and the hole matching loop.

#include <cmath>
#include <optional>
#include <vector>

#include "geometry/vec3.h"
#include "run/run_context.h"

namespace verolin {

// Start of every nearest-line search, and the distance of a point that has no nearest line.
inline constexpr double lineSentinel = 9999.0;

// The line in the run's unit: the host's origin (mm) divided by unitScale, the direction as the
// host gave it.
Line3 lineInRunUnit(const ReferenceLine& line, double unitScale);

// Squared distance of q from its foot on the line, summed in X, Y, Z order.
inline double squaredDistPtLine(const Line3& line, const Vec3& q) {
  // The foot as projPtOnLine computes it, written out so that the best fit's inner loop inlines.
  const Vec3& o = line.point;
  const Vec3& u = line.direction;
  const double t = (u.X * (q.X - o.X) + u.Y * (q.Y - o.Y)) + u.Z * (q.Z - o.Z);
  const double dx = (o.X + t * u.X) - q.X;
  const double dy = (o.Y + t * u.Y) - q.Y;
  const double dz = (o.Z + t * u.Z) - q.Z;
  return (dx * dx + dy * dy) + dz * dz;
}

// Distance of q from the line, never negative.
double distPtLine(const Line3& line, const Vec3& q);

struct NearestLine {
  int minLineId = 0;           // 1-based table number, 0 = none
  double dist = lineSentinel;  // smallest distance, lineSentinel when none
  Line3 line;                  // the chosen line; meaningless when minLineId is 0
};

// The lines of a search laid out for many points: each coordinate in an array of its own.
struct LineTable {
  std::vector<double> ox, oy, oz;  // origin
  std::vector<double> ux, uy, uz;  // direction
  std::vector<int> numbers;        // 1-based table number of each line
  std::vector<Line3> lines;
};

// Lines in table order; an empty entry (its geometry could not be read) is left out but its
// number is not reused.
LineTable lineTable(const std::vector<std::optional<Line3>>& lines);

// The strictly nearest wins, the lower number among equals; a line lineSentinel or farther away
// is never chosen.
NearestLine nearestLineSearch(const Vec3& q, const LineTable& table);
NearestLine nearestLineSearch(const Vec3& q, const std::vector<std::optional<Line3>>& lines);
// A point's nearest line by its number alone, as nearestLineSearch finds it.
struct NearestLineNumber {
  int minLineId = 0;           // 1-based table number, 0 = none
  double dist = lineSentinel;  // smallest distance, lineSentinel when none
};

// The same for each of many points, four points at a time.
std::vector<NearestLineNumber> nearestLineSearch(const std::vector<Vec3>& points,
                                                 const LineTable& table);

// Nearest distance only, over complete lines: the same value as nearestLineSearch's dist.
inline double nearestLineDist(const Vec3& q, const std::vector<Line3>& lines) {
  // sqrt is monotonic, so the smallest root is the root of the smallest square.
  double best = lineSentinel * lineSentinel;
  for (const Line3& line : lines) {
    const double d2 = squaredDistPtLine(line, q);
    if (d2 < best) best = d2;
  }
  const double d = std::sqrt(best);
  return d < lineSentinel ? d : lineSentinel;
}

}  // namespace verolin
