#pragma once
// Rotations and translations in degrees and run units. Every rotation uses the ten-digit pi
// (3.141592654) of the reference arithmetic, so a full turn is not exactly the identity.

#include <array>

#include "geometry/vec3.h"

namespace verolin {

inline constexpr double kPi10 = 3.141592654;

// One alignment; index order is the search and log order: moveX, moveY, moveZ, rotX, rotY, rotZ.
struct FitParams {
  double moveX = 0.0;  // run unit, along the frame's X axis
  double moveY = 0.0;
  double moveZ = 0.0;
  double rotX = 0.0;  // degrees, right-handed about the frame's X axis
  double rotY = 0.0;
  double rotZ = 0.0;
  double& at(int index);
  double at(int index) const;
};

// Which FitParams may move, same index as FitParams.
using TransFlag = std::array<bool, 6>;

// v rotated about a unit axis through the origin by angle degrees (Rodrigues, right-handed).
Vec3 rotVecAxis(double angle, const Vec3& axis, const Vec3& v);

// (p.X + tx, p.Y + ty, p.Z + tz).
Vec3 movePt(double tx, double ty, double tz, const Vec3& p);

// (r1.p + tx, r2.p + ty, r3.p + tz).
Vec3 affinePt(double tx, double ty, double tz, const Vec3& r1, const Vec3& r2, const Vec3& r3,
              const Vec3& p);

struct Basis {
  Vec3 b1, b2, b3;
};

// Canonical basis rotated about the moving axes X, then Y, then Z: Rx*Ry*Rz.
Basis rotBasis(double rotX, double rotY, double rotZ);

// The frame an alignment defines on top of base (translation not rotated).
AxisFrame fitFrame(const AxisFrame& base, const FitParams& fit);

// Best-fit candidate transform on a frame point: fixed-axis rotations X, Y, Z (each only when its
// flag is on), then the translation: Rz*Ry*Rx*m + t.
Vec3 fitMovePt(const FitParams& fit, const TransFlag& flags, const Vec3& m);

}  // namespace verolin
