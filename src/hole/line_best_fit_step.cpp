#include "hole/line_best_fit_step.h"

#include "bestfit/apply_fit_result.h"
#include "bestfit/fit_switches.h"
#include "geometry/rigid_transform.h"
#include "hole/line_best_fit.h"
#include "run/progress.h"

namespace verolin {

StepResult lineBestFit(RunContext& ctx) {
  const FitSwitches switches = readFitSwitches(ctx.settings);
  const LineFitProblem problem =
      makeLineFitProblem(ctx.workingFrame, ctx.points, ctx.lines, ctx.unitScale,
                         ctx.settings.limitMin, ctx.settings.limitMax);
  const FitParams fit =
      runLineBestFit(problem, ctx.unitScale, switches.hoseiFlag, switches.transFlag, ctx.log,
                     [&ctx](const std::string& text) { ShowProgressText(ctx, text); });
  // The search placed its candidates through exactly this frame's map.
  applyFitResult(ctx, fitFrame(ctx.workingFrame, fit));
  return StepResult::Continue;
}

}  // namespace verolin
