#include "hole/line_fit_spread.h"

#include "geometry/vector_ops.h"
#include "hole/reference_lines.h"

namespace verolin {

FitSpread LineSpread(const LineFitProblem& problem, const FitParams& fit) {
  const Basis b = rotBasis(fit.rotX, fit.rotY, fit.rotZ);
  AxisFrame candidate;
  candidate.axisVecX = b.b1;
  candidate.axisVecY = b.b2;
  candidate.axisVecZ = b.b3;
  candidate.axisOrigin = Vec3{fit.moveX, fit.moveY, fit.moveZ};
  FitSpread s;
  for (const Vec3& p : problem.ptData) {
    const Vec3 g = localToGlobal(problem.workingFrame, localToGlobal(candidate, p));
    const double d = nearestLineDist(g, problem.lines);
    if (d < lineSentinel) AddToSpread(s, d);
  }
  return FinishSpread(s);
}

FitReport LineFitReport(const LineFitProblem& problem, const FitParams& fit,
                        const std::string& mode) {
  FitReport report;
  report.mode = mode;
  report.params = fit;
  SetSpreads(report, LineSpread(problem, FitParams{}), LineSpread(problem, fit));
  return report;
}

}  // namespace verolin
