/*
 * Runs the least-squares optimum and then measures the written result with the same feet,
 * silently, and turns the two results into one log line comparing their RMS. The hooks are built
 * from the run context: log lines are dropped, the progress text is ignored but window events are
 * still processed, and the cancel check goes to CheckCancel.
 */
#include "bestfit/least_squares_comparison.h"

#include "run/progress.h"
#include "run/user_interface.h"

namespace verolin {

LeastSquaresComparison compareWithLeastSquares(
    RunContext& ctx, const FitSwitches& switches, RotationOrder order,
    const std::vector<Vec3>& points, const FootOracle& feet, const FitParams& fit,
    const std::function<std::vector<FitAlternative>()>& alternatives) {
  IterativeFitSettings settings;
  settings.transFlag = switches.transFlag;
  settings.order = order;
  settings.tLimitMin = ctx.settings.limitMin;
  settings.tLimitMax = ctx.settings.limitMax;
  IterativeFitHooks hooks;
  hooks.feet = feet;
  hooks.log = [](const std::string&) {};
  hooks.showProgressText = [&ctx](const std::string&) { ctx.ui.ProcessEvents(); };
  hooks.cancelConfirmed = [&ctx] { return CheckCancel(ctx); };

  LeastSquaresComparison c;
  // First, so that the written result is measured with the sides the optimum settled on.
  c.optimum = leastSquaresOptimum(points, settings, hooks, alternatives);
  // After a cancel the written result is never measured, so `written` keeps its default values.
  if (c.optimum.stop == FitStop::cancelled) {
    c.cancelled = true;
    return c;
  }
  c.written = measureFit(points, settings, hooks, fit);
  return c;
}

std::string leastSquaresComparisonLine(const LeastSquaresComparison& c, int unitFlag,
                                       const std::function<std::string(double)>& format) {
  const std::string unit = unitFlag == 2 ? " inch" : " mm";
  const auto rms = [&](const IterativeFitResult& r) {
    // A result with no used points, too few points or a cancel has no meaningful RMS, so the fixed
    // text is printed in place of a number.
    const bool none = r.used == 0 || r.stop == FitStop::noPoints ||
                      r.stop == FitStop::tooFewPoints || r.stop == FitStop::cancelled;
    return none ? std::string("求められません") : format(r.rms) + unit;
  };
  return "最小二乗法との比較: 今回の RMS=" + rms(c.written) +
         ", 最小二乗法の RMS=" + rms(c.optimum);
}

}  // namespace verolin
