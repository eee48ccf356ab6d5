#pragma once
// A FitParams as a rigid map of frame points, with its derivatives, for the iterative fits. The
// surface correction composes its rotations about the frame's fixed axes (fitMovePt, Rz*Ry*Rx);
// the line correction about the moving axes (fitFrame, Rx*Ry*Rz). Angles in radians here are the
// FitParams degrees times kPi10 / 180, so a result applied through rotVecAxis is the map scored.

#include <array>

#include "geometry/rigid_transform.h"
#include "geometry/vec3.h"

namespace verolin {

enum class RotationOrder {
  fixedAxes,   // Rz * Ry * Rx, as fitMovePt
  movingAxes,  // Rx * Ry * Rz, as rotBasis and fitFrame
};

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Pose parameters: translations in run units, rotations in radians; index as FitParams.
using PoseVector = std::array<double, 6>;

PoseVector poseFromFit(const FitParams& fit);
FitParams fitFromPose(const PoseVector& pose);

struct PoseMap {
  Matrix3 r{};                  // the rotation
  std::array<Matrix3, 3> dr{};  // its derivative by rotX, rotY, rotZ (radians)
  Vec3 t;
  // r * m + t.
  Vec3 Move(const Vec3& m) const;
  // Derivative of Move(m) by parameter k (0..5).
  Vec3 Derivative(int k, const Vec3& m) const;
};

PoseMap poseMap(const PoseVector& pose, RotationOrder order);

}  // namespace verolin
