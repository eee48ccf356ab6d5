/*
 * Turns six alignment parameters into transforms: rotVecAxis is the only rotation, rotBasis and
 * fitFrame build a new frame over a base frame, and fitMovePt moves one frame point about fixed
 * axes.
 */
#include "geometry/rigid_transform.h"

#include <cmath>

#include "geometry/vector_ops.h"

namespace verolin {
namespace {
constexpr Vec3 kE1{1.0, 0.0, 0.0};
constexpr Vec3 kE2{0.0, 1.0, 0.0};
constexpr Vec3 kE3{0.0, 0.0, 1.0};
}  // namespace

// Any index outside 0 to 4, negative or above 5 included, selects rotZ.
double& FitParams::at(int index) {
  switch (index) {
    case 0:
      return moveX;
    case 1:
      return moveY;
    case 2:
      return moveZ;
    case 3:
      return rotX;
    case 4:
      return rotY;
    default:
      return rotZ;
  }
}

double FitParams::at(int index) const {
  return const_cast<FitParams&>(*this).at(index);
}

Vec3 rotVecAxis(double angle, const Vec3& axis, const Vec3& v) {
  // With kPi10, 90 degrees gives a cosine of about -2e-10 instead of 0, so quarter turns are not
  // exact.
  const double a = angle * kPi10 / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double ux = axis.X, uy = axis.Y, uz = axis.Z;
  const Vec3 r1{c + (1 - c) * ux * ux, (1 - c) * ux * uy - s * uz, (1 - c) * ux * uz + s * uy};
  const Vec3 r2{(1 - c) * uy * ux + s * uz, c + (1 - c) * uy * uy, (1 - c) * uy * uz - s * ux};
  const Vec3 r3{(1 - c) * uz * ux - s * uy, (1 - c) * uz * uy + s * ux, c + (1 - c) * uz * uz};
  return {dotVec(r1, v), dotVec(r2, v), dotVec(r3, v)};
}

Vec3 affinePt(double tx, double ty, double tz, const Vec3& r1, const Vec3& r2, const Vec3& r3,
              const Vec3& p) {
  return {dotVec(r1, p) + tx, dotVec(r2, p) + ty, dotVec(r3, p) + tz};
}

Vec3 movePt(double tx, double ty, double tz, const Vec3& p) {
  return affinePt(tx, ty, tz, kE1, kE2, kE3, p);
}

// Y and Z turn about axes already moved by the earlier rotations; a zero angle is skipped, leaving
// its two vectors exact.
Basis rotBasis(double rotX, double rotY, double rotZ) {
  Basis b{kE1, kE2, kE3};
  if (rotX != 0.0) {
    b.b2 = rotVecAxis(rotX, b.b1, b.b2);
    b.b3 = rotVecAxis(rotX, b.b1, b.b3);
  }
  if (rotY != 0.0) {
    b.b1 = rotVecAxis(rotY, b.b2, b.b1);
    b.b3 = rotVecAxis(rotY, b.b2, b.b3);
  }
  if (rotZ != 0.0) {
    b.b1 = rotVecAxis(rotZ, b.b3, b.b1);
    b.b2 = rotVecAxis(rotZ, b.b3, b.b2);
  }
  return b;
}

AxisFrame fitFrame(const AxisFrame& base, const FitParams& fit) {
  const Basis b = rotBasis(fit.rotX, fit.rotY, fit.rotZ);
  // With a zero point only the translation survives, so o is (moveX, moveY, moveZ) in base frame
  // coordinates.
  const Vec3 o = affinePt(fit.moveX, fit.moveY, fit.moveZ, b.b1, b.b2, b.b3, Vec3{});
  AxisFrame out;
  out.axisOrigin = localToGlobal(base, o);
  // Axes run from the base origin to the mapped tips of the basis vectors; a coincident tip leaves
  // the default axis.
  getPtDirVec(base.axisOrigin, localToGlobal(base, b.b1), out.axisVecX);
  getPtDirVec(base.axisOrigin, localToGlobal(base, b.b2), out.axisVecY);
  getPtDirVec(base.axisOrigin, localToGlobal(base, b.b3), out.axisVecZ);
  return out;
}

Vec3 fitMovePt(const FitParams& fit, const TransFlag& flags, const Vec3& m) {
  Vec3 p = m;
  // Flags 0 to 2 are not read: the translation is always added, whatever those flags say.
  if (flags[3]) p = rotVecAxis(fit.rotX, kE1, p);
  if (flags[4]) p = rotVecAxis(fit.rotY, kE2, p);
  if (flags[5]) p = rotVecAxis(fit.rotZ, kE3, p);
  return movePt(fit.moveX, fit.moveY, fit.moveZ, p);
}

}  // namespace verolin
