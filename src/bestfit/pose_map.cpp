/*
 * Converts a FitParams (rotations in degrees) to and from the radian PoseVector, and builds a
 * PoseMap from a pose. The map holds the translation t, the rotation r as the product of three
 * axis rotations in an order chosen by RotationOrder, and dr, the partial derivatives of r by each
 * rotation angle. Move applies r and then t; Derivative gives a moved point's derivative by pose
 * component k.
 */
#include "bestfit/pose_map.h"

#include <cmath>

namespace verolin {
namespace {

// Multiplied in poseFromFit to turn degrees into radians, and divided by in fitFromPose to turn
// them back.
constexpr double kRadiansPerDegree = kPi10 / 180.0;

Matrix3 Times(const Matrix3& a, const Matrix3& b) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    }
  }
  return r;
}

// Right-handed rotation about canonical axis `axis` by a radians, and its derivative.
Matrix3 AxisRotation(int axis, double a, bool derivative) {
  // Each entry is differentiated by a: cos becomes -sin, sin becomes cos and the constant 1
  // becomes 0, so the same layout yields the rotation or its derivative.
  const double c = derivative ? -std::sin(a) : std::cos(a);
  const double s = derivative ? std::cos(a) : std::sin(a);
  const double one = derivative ? 0.0 : 1.0;
  switch (axis) {
    case 0:
      return {{{one, 0, 0}, {0, c, -s}, {0, s, c}}};
    case 1:
      return {{{c, 0, s}, {0, one, 0}, {-s, 0, c}}};
    default:
      return {{{c, -s, 0}, {s, c, 0}, {0, 0, one}}};
  }
}

Vec3 Apply(const Matrix3& m, const Vec3& v) {
  return {m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z,
          m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
          m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z};
}

}  // namespace

PoseVector poseFromFit(const FitParams& fit) {
  return {fit.moveX,
          fit.moveY,
          fit.moveZ,
          fit.rotX * kRadiansPerDegree,
          fit.rotY * kRadiansPerDegree,
          fit.rotZ * kRadiansPerDegree};
}

FitParams fitFromPose(const PoseVector& pose) {
  FitParams fit;
  fit.moveX = pose[0];
  fit.moveY = pose[1];
  fit.moveZ = pose[2];
  fit.rotX = pose[3] / kRadiansPerDegree;
  fit.rotY = pose[4] / kRadiansPerDegree;
  fit.rotZ = pose[5] / kRadiansPerDegree;
  return fit;
}

Vec3 PoseMap::Move(const Vec3& m) const {
  const Vec3 v = Apply(r, m);
  return {v.X + t.X, v.Y + t.Y, v.Z + t.Z};
}

Vec3 PoseMap::Derivative(int k, const Vec3& m) const {
  // Translations 0..2 move every point by the unit vector of their axis, whatever the point.
  if (k < 3) return {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
  return Apply(dr[static_cast<std::size_t>(k - 3)], m);
}

PoseMap poseMap(const PoseVector& pose, RotationOrder order) {
  // The factors in the order they multiply, leftmost first.
  const std::array<int, 3> axes =
      order == RotationOrder::fixedAxes ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};
  PoseMap map;
  map.t = {pose[0], pose[1], pose[2]};
  std::array<Matrix3, 3> plain{};
  // Each factor takes the angle of its own axis from pose[3 + axis], so fixedAxes gives Rz·Ry·Rx
  // and the other order gives Rx·Ry·Rz.
  for (int i = 0; i < 3; ++i) plain[i] = AxisRotation(axes[i], pose[3 + axes[i]], false);
  map.r = Times(Times(plain[0], plain[1]), plain[2]);
  // Product rule: each angle appears in only one factor, so replacing that factor with its
  // derivative gives the partial of r. It is stored by axis rather than by factor position, so
  // with fixedAxes, i = 0 fills dr[2] = Rz'·Ry·Rx.
  for (int i = 0; i < 3; ++i) {
    std::array<Matrix3, 3> factors = plain;
    factors[i] = AxisRotation(axes[i], pose[3 + axes[i]], true);
    map.dr[axes[i]] = Times(Times(factors[0], factors[1]), factors[2]);
  }
  return map;
}

}  // namespace verolin
