/*
 * Builds the per-step answers of the iterative correction for reference lines. The returned
 * closure copies the frame and the lines, then handles each moved point in turn. It places the
 * point through the frame and picks its nearest line by a strict comparison. It then splits the
 * offset to the foot on that line into two components along perpendicular unit directions, with
 * their gradients expressed in frame axes. The distance and its gradient are added as well.
 */
#include "hole/line_feet.h"

#include <cmath>

#include "geometry/vector_ops.h"
#include "hole/reference_lines.h"

namespace verolin {
namespace {

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// Two unit directions square to u and to each other.
void Across(const Vec3& u, Vec3& e1, Vec3& e2) {
  // The helper is the coordinate axis on which u has its smallest component, so its cross product
  // with u does not vanish. For example, u=(0,0,1) picks (1,0,0), giving e1=(0,1,0) and
  // e2=(-1,0,0).
  const Vec3 helper = std::abs(u.X) <= std::abs(u.Y) && std::abs(u.X) <= std::abs(u.Z)
                          ? Vec3{1, 0, 0}
                          : (std::abs(u.Y) <= std::abs(u.Z) ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
  e1 = normVec(Cross(u, helper));
  e2 = normVec(Cross(u, e1));
}

}  // namespace

FootOracle lineFeet(const AxisFrame& frame, const std::vector<Line3>& lines) {
  // With the origin zeroed, globalToLocal only turns directions, so the gradients are not shifted
  // by the frame's position.
  AxisFrame axesOnly = frame;
  axesOnly.axisOrigin = Vec3{};
  return
      [frame, axesOnly, lines](const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers) {
        // answers is indexed, not resized, so it needs at least moved.size() entries.
        for (std::size_t i = 0; i < moved.size(); ++i) {
          FootAnswer& a = answers[i];
          // Clears what the previous call left in this answer.
          a = FootAnswer{};
          const Vec3 g = localToGlobal(frame, moved[i]);
          // The strictly nearest, the lower number among equals, never one lineSentinel or farther.
          double best = lineSentinel * lineSentinel;
          int chosen = 0;
          for (std::size_t k = 0; k < lines.size(); ++k) {
            const double d2 = squaredDistPtLine(lines[k], g);
            // The strict comparison keeps the lower-numbered line when two are equally near.
            if (d2 < best) {
              best = d2;
              chosen = static_cast<int>(k) + 1;
            }
          }
          if (chosen == 0) {
            a.whyLeftOut = "直線が見つかりません";
            continue;
          }
          const Line3& line = lines[static_cast<std::size_t>(chosen - 1)];
          const Vec3 offset = diffVec(projPtOnLine(line, g), g);
          Vec3 e1, e2;
          Across(normVec(line.direction), e1, e2);
          a.found = true;
          a.reference = chosen;
          a.residualCount = 2;
          a.residual[0] = dotVec(offset, e1);
          a.residual[1] = dotVec(offset, e2);
          a.residualGradient[0] = globalToLocal(axesOnly, e1);
          a.residualGradient[1] = globalToLocal(axesOnly, e2);
          // The offset is square to the line, so these two components give its full length, which
          // is the distance.
          a.deviation = std::sqrt(a.residual[0] * a.residual[0] + a.residual[1] * a.residual[1]);
          // At zero distance no direction exists, and the gradient keeps its default.
          if (a.deviation > 0.0) {
            const double s = 1.0 / a.deviation;
            a.deviationGradient =
                globalToLocal(axesOnly, Vec3{offset.X * s, offset.Y * s, offset.Z * s});
          }
        }
      };
}

}  // namespace verolin
