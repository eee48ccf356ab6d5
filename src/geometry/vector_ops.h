#pragma once
// Vector operations on Vec3 with a fixed order of summation, so that results match the reference
// arithmetic to the last bit. None of them fails.

#include "geometry/vec3.h"

namespace verolin {

// Coincidence limit of getPtDirVec, absolute, in the run's unit; the test is strict.
inline constexpr double kCoincidenceLimit = 0.001;

// d = b - a (second minus first).
Vec3 diffVec(const Vec3& a, const Vec3& b);

// (u.X*v.X + u.Y*v.Y) + u.Z*v.Z.
double dotVec(const Vec3& u, const Vec3& v);

// v divided by its length. A zero vector gives NaN components; callers pass axis directions only.
Vec3 normVec(const Vec3& v);

struct PtDir {
  double dist = 0.0;        // distance from p1 to p2, always set
  bool coincident = false;  // dist < kCoincidenceLimit; dir was then left untouched
};

// Distance and unit direction from p1 to p2. When the points coincide, dir keeps what it held.
PtDir getPtDirVec(const Vec3& p1, const Vec3& p2, Vec3& dir);

// Foot of the perpendicular from q to the line; the line's direction must be of unit length.
Vec3 projPtOnLine(const Line3& line, const Vec3& q);

// Frame coordinates to model coordinates.
Vec3 localToGlobal(const AxisFrame& frame, const Vec3& p);

// Model coordinates to frame coordinates; exact inverse of localToGlobal for orthonormal frames.
Vec3 globalToLocal(const AxisFrame& frame, const Vec3& g);

}  // namespace verolin
