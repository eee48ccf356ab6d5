/*
 * Plain functions that turn a surface distance into a deviation, a pass or fail judgement, a line
 * band and an expected probe centre; none keeps state.
 */
#include "surface/judge_deviation.h"

#include <cmath>

#include "geometry/vector_ops.h"

namespace verolin {

double surfaceDeviation(int minSurId, double minDist, double probe) {
  return minSurId != 0 ? minDist - probe : kSurfaceSentinel;
}

Judgement judgeDeviation(double gosa, double limitMin, double limitMax) {
  if (gosa < limitMin) return {kFailMark, JudgeClass::under};
  if (gosa > limitMax) return {kFailMark, JudgeClass::over};
  return {kPassMark, JudgeClass::pass};
}

int deviationBand(double gosa, double limitMin, double limitMax) {
  // Example: limitMin -0.2 gives a near band down to -0.3, so -0.25 is band 2 and -0.35 band 1.
  if (gosa < limitMin) return gosa >= limitMin - std::abs(limitMin * 0.5) ? 2 : 1;
  if (gosa > limitMax) return gosa <= limitMax + std::abs(limitMax * 0.5) ? 4 : 5;
  return 3;
}

Vec3 expectedPoint(const Vec3& zahyouSvMin, const Vec3& p, double probe, const AxisFrame& frame) {
  Vec3 dir;
  const PtDir d = getPtDirVec(zahyouSvMin, p, dir);
  // On a coincident foot there is no direction, so the foot itself is used.
  const Vec3 model = d.coincident
                         ? zahyouSvMin
                         : Vec3{zahyouSvMin.X + probe * dir.X, zahyouSvMin.Y + probe * dir.Y,
                                zahyouSvMin.Z + probe * dir.Z};
  return globalToLocal(frame, model);
}

}  // namespace verolin
