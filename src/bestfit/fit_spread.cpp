/*
 * Measures how far targets lie from their design points for a given alignment, feeding each
 * distance to AddToSpread and closing with FinishSpread. SurfaceFitReport orients the targets both
 * ways, keeps the orientation where the fit's spread is smaller, and pairs it with the unmoved
 * spread on that same orientation.
 */
#include "bestfit/fit_spread.h"

#include <cmath>

namespace verolin {

FitSpread TargetSpread(const std::vector<FitTarget>& targets, const FitParams& fit,
                       const TransFlag& flags) {
  FitSpread s;
  for (const FitTarget& t : targets) {
    const Vec3 p = fitMovePt(fit, flags, t.measPt);
    const double dx = t.designPt.X - p.X, dy = t.designPt.Y - p.Y, dz = t.designPt.Z - p.Z;
    // The full 3D distance, not a signed offset along the normal.
    AddToSpread(s, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  return FinishSpread(s);
}

FitReport SurfaceFitReport(std::vector<FitTarget> targets, const FitParams& fit,
                           const TransFlag& flags, double tProbe, const std::string& mode) {
  FitReport report;
  report.mode = mode;
  report.params = fit;
  FitSpread bestBefore, bestAfter;
  bool first = true;
  for (const int sign : {+1, -1}) {
    orientFitTargets(targets, sign, tProbe);
    const FitSpread after = TargetSpread(targets, fit, flags);
    // The +1 orientation is always taken first; -1 replaces it only when its RMS is strictly
    // smaller, so ties keep +1.
    if (first || after.rms < bestAfter.rms) {
      bestAfter = after;
      // The before spread is taken with default FitParams on the orientation just chosen.
      bestBefore = TargetSpread(targets, FitParams{}, flags);
      first = false;
    }
    // orientFitTargets multiplies: undo before the next sign.
    orientFitTargets(targets, sign, tProbe);
  }
  SetSpreads(report, bestBefore, bestAfter);
  return report;
}

}  // namespace verolin
