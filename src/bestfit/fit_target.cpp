/*
 * Holds the fixed targets of the surface best fit and scores one candidate alignment against them.
 * orientFitTargets flips the normals and rebuilds the design points; scoreFit composes the
 * candidate's rotation once, moves each measured point by it and the translation, then sums the
 * squared distances to the design points and counts those inside the tolerance band.
 */
#include "bestfit/fit_target.h"

#include <cmath>

namespace verolin {
namespace {

struct Matrix {
  double m[3][3];
};

constexpr Matrix kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The rotation rotVecAxis applies about a canonical axis, entry by entry the same arithmetic.
Matrix AxisRotation(double angle, const Vec3& u) {
  // The angle is taken in degrees and turned into radians through kPi10 / 180.
  const double a = angle * kPi10 / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  // The axis-angle rotation matrix for unit axis u; for u = (0,0,1) it reduces to the plane
  // rotation with rows (c, -s, 0), (s, c, 0), (0, 0, 1).
  return {
      {{c + (1 - c) * u.X * u.X, (1 - c) * u.X * u.Y - s * u.Z, (1 - c) * u.X * u.Z + s * u.Y},
       {(1 - c) * u.Y * u.X + s * u.Z, c + (1 - c) * u.Y * u.Y, (1 - c) * u.Y * u.Z - s * u.X},
       {(1 - c) * u.Z * u.X - s * u.Y, (1 - c) * u.Z * u.Y + s * u.X, c + (1 - c) * u.Z * u.Z}}};
}

// a * b.
Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The brackets fix the order of the additions so every entry is summed the same way.
      r.m[i][j] = (a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j]) + a.m[i][2] * b.m[2][j];
    }
  }
  return r;
}

// Rz * Ry * Rx, each only when its flag is on: fitMovePt's rotation.
Matrix CandidateRotation(const FitParams& fit, const TransFlag& flags) {
  // The X rotation is applied first and Y and Z are multiplied on the left; a switched-off
  // rotation leaves its factor out, and all three off give the identity.
  Matrix r = kIdentity;
  if (flags[3]) r = AxisRotation(fit.rotX, {1, 0, 0});
  if (flags[4]) r = Times(AxisRotation(fit.rotY, {0, 1, 0}), r);
  if (flags[5]) r = Times(AxisRotation(fit.rotZ, {0, 0, 1}), r);
  return r;
}

}  // namespace

void orientFitTargets(std::vector<FitTarget>& targets, int sign, double tProbe) {
  // The normals are multiplied in place, so a second call with -1 returns them; designPt is always
  // rebuilt from footPt and the new normal.
  const double s = sign;
  for (FitTarget& t : targets) {
    t.normal = {t.normal.X * s, t.normal.Y * s, t.normal.Z * s};
    t.designPt = {t.footPt.X + t.normal.X * tProbe, t.footPt.Y + t.normal.Y * tProbe,
                  t.footPt.Z + t.normal.Z * tProbe};
  }
}

FitScore scoreFit(const std::vector<FitTarget>& targets, const FitParams& fit,
                  const TransFlag& flags, double tLimitMin, double tLimitMax) {
  const Matrix r = CandidateRotation(fit, flags);
  const double tx = fit.moveX, ty = fit.moveY, tz = fit.moveZ;
  double diatAll = 0.0;
  int okPtCnt = 0;
  for (const FitTarget& t : targets) {
    const Vec3& m = t.measPt;
    const double px = ((r.m[0][0] * m.X + r.m[0][1] * m.Y) + r.m[0][2] * m.Z) + tx;
    const double py = ((r.m[1][0] * m.X + r.m[1][1] * m.Y) + r.m[1][2] * m.Z) + ty;
    const double pz = ((r.m[2][0] * m.X + r.m[2][1] * m.Y) + r.m[2][2] * m.Z) + tz;
    const double ex = t.designPt.X - px;
    const double ey = t.designPt.Y - py;
    const double ez = t.designPt.Z - pz;
    const double d = std::sqrt((ex * ex + ey * ey) + ez * ez);
    // Both limits are inclusive: with limits 0.1 and 0.3 a distance of exactly 0.3 still counts.
    okPtCnt += (tLimitMin <= d && d <= tLimitMax) ? 1 : 0;
    diatAll += d * d;
  }
  // The in-band count is narrowed to 16 bits.
  return {diatAll, static_cast<std::int16_t>(okPtCnt)};
}

}  // namespace verolin
