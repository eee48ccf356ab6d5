/*
 * Out-of-line helpers: a plain normalisation and the distance-and-direction test that leaves the
 * caller's direction alone for near points.
 */
#include "geometry/vector_ops.h"

#include <cmath>

namespace verolin {

Vec3 normVec(const Vec3& v) {
  const double len = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return {v.X / len, v.Y / len, v.Z / len};
}

PtDir getPtDirVec(const Vec3& p1, const Vec3& p2, Vec3& dir) {
  PtDir r;
  const Vec3 d = diffVec(p1, p2);
  r.dist = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
  // For example, points 0.0005 apart count as coincident.
  if (std::abs(r.dist - 0.0) < kCoincidenceLimit) {
    r.coincident = true;
    return r;
  }
  dir = {d.X / r.dist, d.Y / r.dist, d.Z / r.dist};
  return r;
}

}  // namespace verolin
