#include "hole/line_best_fit_step.h"

#include "bestfit/apply_fit_result.h"
#include "bestfit/fit_point_need.h"
#include "bestfit/fit_switches.h"
#include "bestfit/iterative_correction.h"
#include "bestfit/least_squares_comparison.h"
#include "geometry/rigid_transform.h"
#include "hole/line_best_fit.h"
#include "hole/line_feet.h"
#include "hole/line_fit_spread.h"
#include "run/number_text.h"
#include "run/progress.h"
#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {

namespace {

// What a usable point of a hole-position run reached, for the stop message.
const std::string kLineReference = "参照直線";

// "最小二乗法" and "ミニマックス": the nearest line chosen again at every step; the result applied
// through fitFrame, the map the fit scored, as in the written modes.
StepResult IterativeLineFit(RunContext& ctx, ResultMarks& marks, const FitSwitches& switches,
                            const LineFitProblem& problem) {
  const IterativeCorrection c =
      runIterativeCorrection(ctx, switches, RotationOrder::movingAxes, problem.ptData,
                             lineFeet(ctx.workingFrame, problem.lines), kLineReference);
  if (c.outcome != IterativeCorrection::Outcome::fitted) return StepResult::EndRun;
  logLineFitValue(ctx.log, c.fit);
  applyFitResult(ctx, marks, fitFrame(ctx.workingFrame, c.fit));
  ctx.fit = LineFitReport(problem, c.fit, ctx.settings.cHoseiMode);
  return StepResult::Continue;
}

}  // namespace

StepResult lineBestFit(RunContext& ctx, ResultMarks& marks) {
  const FitSwitches switches = readFitSwitches(ctx.settings);
  const LineFitProblem problem =
      makeLineFitProblem(ctx.workingFrame, ctx.points, ctx.lines, ctx.unitScale,
                         ctx.settings.limitMin, ctx.settings.limitMax);
  if (switches.iterative()) return IterativeLineFit(ctx, marks, switches, problem);
  const LineFitResult result = runLineBestFit(
      problem, ctx.unitScale, switches.hoseiFlag, switches.transFlag, ctx.log,
      [&ctx](const std::string& text) { ShowProgressText(ctx, text); },
      [&ctx] { ctx.ui.ProcessEvents(); }, [&ctx] { return CheckCancel(ctx); });
  if (result.cancelled) return StepResult::EndRun;
  if (result.tooFewPoints) {
    return stopForTooFewPoints(ctx, result.usablePoints, result.pointsNeeded, switches.transFlag,
                               kLineReference);
  }
  const FitParams& fit = result.fitResult;
  const LeastSquaresComparison comparison =
      compareWithLeastSquares(ctx, switches, RotationOrder::movingAxes, problem.ptData,
                              lineFeet(ctx.workingFrame, problem.lines), fit);
  if (comparison.cancelled) {
    ctx.log.WriteLine("BSETFIT Cancel End");
    return StepResult::EndRun;
  }
  // The search placed its candidates through exactly this frame's map.
  applyFitResult(ctx, marks, fitFrame(ctx.workingFrame, fit));
  ctx.fit = LineFitReport(problem, fit, ctx.settings.cHoseiMode);
  // After the new axis system's lines, which follow the result lines directly in this log.
  ctx.log.WriteLine(leastSquaresComparisonLine(comparison, ctx.unitFlag, FormatGeneral));
  return StepResult::Continue;
}

}  // namespace verolin
