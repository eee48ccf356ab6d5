/*
 * Gathers the nearest-line distances of the points with no motion and with the fit applied, and
 * gives both spreads to the report.
 */
#include "hole/line_fit_spread.h"

#include "hole/reference_lines.h"

namespace verolin {

FitSpread LineSpread(const LineFitProblem& problem, const FitParams& fit) {
  const AxisFrame candidate = lineCandidateFrame(fit);
  FitSpread s;
  for (const Vec3& p : problem.ptData) {
    const double d = placedLineDist(problem, candidate, p);
    // Points with no line nearer than lineSentinel are left out of the spread.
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
