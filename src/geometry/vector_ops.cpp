#include "geometry/vector_ops.h"

#include <cmath>

namespace verolin {

Vec3 diffVec(const Vec3& a, const Vec3& b) {
  return {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
}

double dotVec(const Vec3& u, const Vec3& v) {
  return (u.X * v.X + u.Y * v.Y) + u.Z * v.Z;
}

Vec3 normVec(const Vec3& v) {
  const double len = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return {v.X / len, v.Y / len, v.Z / len};
}

PtDir getPtDirVec(const Vec3& p1, const Vec3& p2, Vec3& dir) {
  PtDir r;
  const Vec3 d = diffVec(p1, p2);
  r.dist = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
  if (std::abs(r.dist - 0.0) < kCoincidenceLimit) {
    r.coincident = true;
    return r;
  }
  dir = {d.X / r.dist, d.Y / r.dist, d.Z / r.dist};
  return r;
}

Vec3 projPtOnLine(const Line3& line, const Vec3& q) {
  const Vec3 w = diffVec(line.point, q);
  const double t = dotVec(line.direction, w);
  return {line.point.X + t * line.direction.X, line.point.Y + t * line.direction.Y,
          line.point.Z + t * line.direction.Z};
}

Vec3 localToGlobal(const AxisFrame& f, const Vec3& p) {
  return {((f.axisVecX.X * p.X + f.axisVecY.X * p.Y) + f.axisVecZ.X * p.Z) + f.axisOrigin.X,
          ((f.axisVecX.Y * p.X + f.axisVecY.Y * p.Y) + f.axisVecZ.Y * p.Z) + f.axisOrigin.Y,
          ((f.axisVecX.Z * p.X + f.axisVecY.Z * p.Y) + f.axisVecZ.Z * p.Z) + f.axisOrigin.Z};
}

Vec3 globalToLocal(const AxisFrame& f, const Vec3& g) {
  const Vec3 w{g.X - f.axisOrigin.X, g.Y - f.axisOrigin.Y, g.Z - f.axisOrigin.Z};
  return {dotVec(f.axisVecX, w), dotVec(f.axisVecY, w), dotVec(f.axisVecZ, w)};
}

}  // namespace verolin
