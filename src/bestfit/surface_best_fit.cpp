/*
 * Runs Step 6's surface best fit in one of two ways, chosen by the switches. The iterative modes
 * hand the measured points to runIterativeCorrection, which measures the feet again at each step
 * through a SurfaceFeet. The other modes run the coordinate search through hooks over targets
 * formed once, and then log a least-squares comparison. Both paths apply the result as the frame
 * surfaceFitFrame builds from the current working frame, and store a report in ctx.fit. The
 * lambdas capture locals by reference, so they are only valid while the step function that made
 * them is running.
 */
#include "bestfit/surface_best_fit.h"

#include <vector>

#include "bestfit/apply_fit_result.h"
#include "bestfit/fit_measurement.h"
#include "bestfit/fit_point_need.h"
#include "bestfit/fit_spread.h"
#include "bestfit/iterative_correction.h"
#include "bestfit/least_squares_comparison.h"
#include "bestfit/surface_feet.h"
#include "bestfit/surface_fit_search.h"
#include "geometry/vector_ops.h"
#include "hosts/nearest_foot.h"
#include "run/number_text.h"
#include "run/progress.h"
#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {

AxisFrame surfaceFitFrame(const AxisFrame& base, const FitParams& fit, const TransFlag& flags) {
  // Translations are cleared so the three fitMovePt calls return only the rotated unit vectors;
  // the translation enters once, through the origin.
  FitParams rotation = fit;
  rotation.moveX = rotation.moveY = rotation.moveZ = 0.0;
  // With its origin at zero, the base maps the rotated unit vectors as directions, so the base
  // origin is not added to the axes.
  AxisFrame axesOnly = base;
  axesOnly.axisOrigin = Vec3{};
  AxisFrame out;
  // The origin is the fit's translation taken as a point local to the base frame.
  out.axisOrigin = localToGlobal(base, Vec3{fit.moveX, fit.moveY, fit.moveZ});
  out.axisVecX = localToGlobal(axesOnly, fitMovePt(rotation, flags, {1, 0, 0}));
  out.axisVecY = localToGlobal(axesOnly, fitMovePt(rotation, flags, {0, 1, 0}));
  out.axisVecZ = localToGlobal(axesOnly, fitMovePt(rotation, flags, {0, 0, 1}));
  return out;
}

namespace {

// What a usable point of shape measurement reached, for the stop message.
const std::string kSurfaceReference = "参照面";

// Copies only the first ptCnt entries of ptData, so ptCnt must not exceed the number of stored
// points.
std::vector<Vec3> MeasuredPointsOf(const RunContext& ctx) {
  return std::vector<Vec3>(
      ctx.points.ptData.begin(),
      ctx.points.ptData.begin() + static_cast<std::ptrdiff_t>(ctx.points.ptCnt));
}

// Holds the SurfaceFeet by reference, so the SurfaceFeet must outlive every call of the returned
// oracle.
FootOracle FeetOf(SurfaceFeet& feet) {
  return [&feet](const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers) {
    feet(moved, answers);
  };
}

// The surfaces whose outer side was a guess, each to be tried the other way.
std::function<std::vector<FitAlternative>()> SideFlips(RunContext& ctx, SurfaceFeet& feet) {
  // The list is built when the function is called, not when it is made, so it reflects the
  // doubtful sides SurfaceFeet recorded at its first measurement.
  return [&feet, &ctx] {
    std::vector<FitAlternative> flips;
    // The indices are 0-based and index ctx.surfaces directly; each alternative captures its own
    // index by value.
    for (const std::size_t s : feet.doubtfulSides()) {
      flips.push_back(
          {"面 " + ctx.surfaces[s].name + " の外側の向き", [&feet, s] { feet.flipSide(s); }});
    }
    return flips;
  };
}

// "最小二乗法" and "ミニマックス": the feet measured again at every step, the result applied as the
// map the fit scored (fitMovePt's).
StepResult IterativeSurfaceFit(RunContext& ctx, FootFinder& footFinder, ResultMarks& marks,
                               const FitSwitches& switches) {
  // Declared before the correction and kept alive through it, because the oracle and the side
  // flips refer to it.
  SurfaceFeet feet(ctx, footFinder);
  const IterativeCorrection c =
      runIterativeCorrection(ctx, switches, RotationOrder::fixedAxes, MeasuredPointsOf(ctx),
                             FeetOf(feet), kSurfaceReference, SideFlips(ctx, feet));
  // Any outcome other than fitted ends the run before anything is logged or applied.
  if (c.outcome != IterativeCorrection::Outcome::fitted) return StepResult::EndRun;
  logSurfaceFitValue([&ctx](const std::string& line) { ctx.log.WriteLine(line); }, c.fit);
  applyFitResult(ctx, marks, surfaceFitFrame(ctx.workingFrame, c.fit, switches.transFlag));
  // Its targets move with every step: the report gives the deviations from the surfaces the
  // points reach, before the fit and at its result.
  FitReport report{ctx.settings.cHoseiMode, c.fit, c.fitted.used, {}, {}, {}, {}};
  // When no point was usable, the before and after fields keep the empty values the report was
  // built with.
  if (c.unmoved.used > 0) {
    report.rmsBefore = c.unmoved.rms;
    report.maxBefore = c.unmoved.largest;
  }
  if (c.fitted.used > 0) {
    report.rmsAfter = c.fitted.rms;
    report.maxAfter = c.fitted.largest;
  }
  ctx.fit = report;
  return StepResult::Continue;
}

}  // namespace

// Iterative modes return from their own path; the remaining modes run the hook-driven search
// below.
StepResult surfaceBestFitStep(RunContext& ctx, FootFinder& footFinder, ResultMarks& marks) {
  const FitSwitches switches = readFitSwitches(ctx.settings);
  if (switches.iterative()) return IterativeSurfaceFit(ctx, footFinder, marks, switches);
  const RunSettings& s = ctx.settings;
  // Filled by prepareTargets, oriented by orientTargets and read by score, all during the search.
  // It is also read after the search for the report, which is why it lives outside the hooks.
  std::vector<FitTarget> targets;

  SurfaceFitHooks hooks;
  // Each hook captures this function's locals by reference, so runSurfaceBestFit may call them
  // only before it returns.
  hooks.prepareTargets = [&] {
    targets = prepareFitTargets(ctx, footFinder);
    return static_cast<int>(targets.size());
  };
  hooks.orientTargets = [&](int sign) { orientFitTargets(targets, sign, s.probe); };
  hooks.score = [&](const FitParams& fit) {
    return scoreFit(targets, fit, switches.transFlag, s.limitMin, s.limitMax);
  };
  hooks.showProgressText = [&](const std::string& text) { ShowProgressText(ctx, text); };
  hooks.processEvents = [&] { ctx.ui.ProcessEvents(); };
  hooks.cancelConfirmed = [&] { return CheckCancel(ctx); };
  hooks.log = [&](const std::string& line) { ctx.log.WriteLine(line); };

  const SurfaceFitResult result =
      runSurfaceBestFit({switches.transFlag, switches.hoseiFlag, ctx.unitScale}, hooks);
  // A cancel inside the search ends the run with the working frame unchanged.
  if (result.cancelled) return StepResult::EndRun;
  // No search was made; the stop message is given the usable count and the count the switched-on
  // motions need.
  if (result.tooFewPoints) {
    return stopForTooFewPoints(ctx, result.fitPtCnt, result.pointsNeeded, switches.transFlag,
                               kSurfaceReference);
  }
  // Measured from the frame the search started in, so before the result replaces it.
  SurfaceFeet feet(ctx, footFinder);
  // The comparison gets the search's result together with the same feet oracle and side flips as
  // the iterative path.
  const LeastSquaresComparison comparison =
      compareWithLeastSquares(ctx, switches, RotationOrder::fixedAxes, MeasuredPointsOf(ctx),
                              FeetOf(feet), result.fitResult, SideFlips(ctx, feet));
  if (comparison.cancelled) {
    ctx.log.WriteLine("BSETFIT Cancel End");
    return StepResult::EndRun;
  }
  // Beside the result lines, before the new axis system's.
  ctx.log.WriteLine(leastSquaresComparisonLine(comparison, ctx.unitFlag, FormatFixed6));
  // The frame is built from ctx.workingFrame as it still is, then applyFitResult receives it.
  applyFitResult(ctx, marks,
                 surfaceFitFrame(ctx.workingFrame, result.fitResult, switches.transFlag));
  // The report is computed from the targets the search prepared, with the same flags, probe radius
  // and mode.
  ctx.fit = SurfaceFitReport(targets, result.fitResult, switches.transFlag, s.probe, s.cHoseiMode);
  return StepResult::Continue;
}

}  // namespace verolin
