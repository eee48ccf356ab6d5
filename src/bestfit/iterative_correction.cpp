/*
 * Runs the iterative axis correction for a run: it logs the switches, builds the fit settings from
 * the run's limits, and wires logging, progress text and the cancel check to RunContext through
 * the hooks. leastSquaresOptimum runs the least-squares fit and then tries each alternative
 * choice; in minimax mode minimaxFit continues from that result. The final stop is then mapped to
 * an outcome: cancelled is logged, too few points stops the run with the message, and otherwise
 * the pose and both measures are returned.
 */
#include "bestfit/iterative_correction.h"

#include "bestfit/fit_point_need.h"
#include "run/progress.h"
#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {

namespace {

// Cancellation and lack of points count as stopped; converged and iteration-limit results are
// usable.
bool Stopped(const IterativeFitResult& r) {
  return r.stop == FitStop::cancelled || r.stop == FitStop::noPoints ||
         r.stop == FitStop::tooFewPoints;
}

}  // namespace

IterativeFitResult leastSquaresOptimum(
    const std::vector<Vec3>& points, const IterativeFitSettings& settings,
    const IterativeFitHooks& hooks,
    const std::function<std::vector<FitAlternative>()>& alternatives, const FitParams& start) {
  IterativeFitResult result = leastSquaresFit(points, settings, hooks, start);
  // Without alternatives, or when the first fit already stopped, that result is returned as it
  // stands.
  if (!alternatives || Stopped(result)) return result;
  // One choice may only pay once another has been made: passes until none is taken.
  const std::vector<FitAlternative> choices = alternatives();
  bool changed = true;
  // At most four passes, ending early after a pass in which no choice was kept.
  for (int pass = 0; pass < 4 && changed; ++pass) {
    changed = false;
    for (const FitAlternative& a : choices) {
      a.toggle();
      hooks.log("LSQ " + a.name + "を反転して再計算");
      // Each retry starts from the best pose reached so far.
      IterativeFitResult other = leastSquaresFit(points, settings, hooks, result.fit);
      // A cancel during a retry is returned at once, with that choice left flipped.
      if (other.stop == FitStop::cancelled) return other;
      // Kept only if it uses at least as many points and lowers the RMS by more than a relative
      // 1e-9, e.g. from 0.5 it has to go below 0.4999999995.
      if (!Stopped(other) && other.used >= result.used && other.rms < result.rms * (1 - 1e-9)) {
        hooks.log("LSQ " + a.name + "を反転して採用");
        other.atStart = result.atStart;  // where the points lay before any fit
        result = other;
        changed = true;
      } else {
        hooks.log("LSQ " + a.name + "は元のまま");
        // Flipped back so the choice is as it was before the try.
        a.toggle();
      }
    }
  }
  return result;
}

IterativeCorrection runIterativeCorrection(
    RunContext& ctx, const FitSwitches& switches, RotationOrder order,
    const std::vector<Vec3>& points, const FootOracle& feet, const std::string& reference,
    const std::function<std::vector<FitAlternative>()>& alternatives) {
  ctx.log.WriteLine("hoseiFlag=" + std::to_string(switches.hoseiFlag));
  std::string flags = "transFlag=";
  for (std::size_t i = 0; i < 6; ++i) {
    // e.g. every motion on except the Z rotation logs "transFlag=1,1,1,1,1,0".
    flags += std::string(i ? "," : "") + (switches.transFlag[i] ? "1" : "0");
  }
  ctx.log.WriteLine(flags);

  IterativeFitSettings settings;
  settings.transFlag = switches.transFlag;
  settings.order = order;
  settings.tLimitMin = ctx.settings.limitMin;
  settings.tLimitMax = ctx.settings.limitMax;
  IterativeFitHooks hooks;
  hooks.feet = feet;
  hooks.log = [&ctx](const std::string& line) { ctx.log.WriteLine(line); };
  hooks.showProgressText = [&ctx](const std::string& text) { ShowProgressText(ctx, text); };
  hooks.cancelConfirmed = [&ctx] { return CheckCancel(ctx); };

  IterativeCorrection out;
  IterativeFitResult result = leastSquaresOptimum(points, settings, hooks, alternatives);
  if (!Stopped(result) && switches.hoseiFlag == kHoseiFlagMinimax) {
    settings.label = "MINIMAX";
    // The minimax fit measures its own start at the least-squares pose; the measure before any fit
    // is kept from the first result.
    const FitMeasure atStart = result.atStart;
    result = minimaxFit(points, settings, hooks, result.fit);
    result.atStart = atStart;
  }
  if (result.stop == FitStop::cancelled) {
    ctx.log.WriteLine("BSETFIT Cancel End");
    out.outcome = IterativeCorrection::Outcome::cancelled;
    return out;
  }
  if (result.stop == FitStop::noPoints || result.stop == FitStop::tooFewPoints) {
    // A no-points result carries no need count, so 1 is passed; with used at 0, tooFewPointsText
    // gives the no-points message.
    const int needed = result.stop == FitStop::noPoints ? 1 : result.needed;
    stopForTooFewPoints(ctx, result.used, needed, switches.transFlag, reference);
    out.outcome = IterativeCorrection::Outcome::stopped;
    return out;
  }
  // Only the fitted outcome fills these fields.
  out.fit = result.fit;
  out.unmoved = result.atStart;
  out.fitted = FitMeasure{result.rms, result.largest, result.used};
  return out;
}

}  // namespace verolin
