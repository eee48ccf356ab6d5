#pragma once
// Vector operations on Vec3 with a fixed order of summation, so that results match the reference
// arithmetic to the last bit. None of them fails.

#include "geometry/vec3.h"

namespace verolin {

// Coincidence limit of getPtDirVec, absolute, in the run's unit; the test is strict.
inline constexpr double kCoincidenceLimit = 0.001;

// d = b - a (second minus first).
inline Vec3 diffVec(const Vec3& a, const Vec3& b) {
  return {b.X - a.X, b.Y - a.Y, b.Z - a.Z};
}

// (u.X*v.X + u.Y*v.Y) + u.Z*v.Z.
inline double dotVec(const Vec3& u, const Vec3& v) {
  return (u.X * v.X + u.Y * v.Y) + u.Z * v.Z;
}

// v divided by its length. A zero vector gives NaN components; callers pass axis directions only.
Vec3 normVec(const Vec3& v);

struct PtDir {
  double dist = 0.0;        // distance from p1 to p2, always set
  bool coincident = false;  // dist < kCoincidenceLimit; dir was then left untouched
};

// Distance and unit direction from p1 to p2. When the points coincide, dir keeps what it held.
PtDir getPtDirVec(const Vec3& p1, const Vec3& p2, Vec3& dir);

// The small operations below are defined here because per-point loops call them for every point.

// Foot of the perpendicular from q to the line; the line's direction must be of unit length.
inline Vec3 projPtOnLine(const Line3& line, const Vec3& q) {
  const Vec3 w = diffVec(line.point, q);
  const double t = dotVec(line.direction, w);
  return {line.point.X + t * line.direction.X, line.point.Y + t * line.direction.Y,
          line.point.Z + t * line.direction.Z};
}

// Frame coordinates to model coordinates.
inline Vec3 localToGlobal(const AxisFrame& f, const Vec3& p) {
  return {((f.axisVecX.X * p.X + f.axisVecY.X * p.Y) + f.axisVecZ.X * p.Z) + f.axisOrigin.X,
          ((f.axisVecX.Y * p.X + f.axisVecY.Y * p.Y) + f.axisVecZ.Y * p.Z) + f.axisOrigin.Y,
          ((f.axisVecX.Z * p.X + f.axisVecY.Z * p.Y) + f.axisVecZ.Z * p.Z) + f.axisOrigin.Z};
}

// Model coordinates to frame coordinates; exact inverse of localToGlobal for orthonormal frames.
inline Vec3 globalToLocal(const AxisFrame& f, const Vec3& g) {
  const Vec3 w{g.X - f.axisOrigin.X, g.Y - f.axisOrigin.Y, g.Z - f.axisOrigin.Z};
  return {dotVec(f.axisVecX, w), dotVec(f.axisVecY, w), dotVec(f.axisVecZ, w)};
}

}  // namespace verolin
