#include "bestfit/iterative_correction.h"

#include "run/progress.h"
#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {

IterativeCorrection runIterativeCorrection(
    RunContext& ctx, const FitSwitches& switches, RotationOrder order,
    const std::vector<Vec3>& points, const FootOracle& feet,
    const std::function<std::vector<FitAlternative>()>& alternatives) {
  ctx.log.WriteLine("hoseiFlag=" + std::to_string(switches.hoseiFlag));
  std::string flags = "transFlag=";
  for (std::size_t i = 0; i < 6; ++i) {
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
  IterativeFitResult result = leastSquaresFit(points, settings, hooks);
  if (alternatives && result.stop != FitStop::cancelled && result.stop != FitStop::noPoints) {
    // One choice may only pay once another has been made: passes until none is taken.
    const std::vector<FitAlternative> choices = alternatives();
    bool changed = true;
    for (int pass = 0; pass < 4 && changed && result.stop != FitStop::cancelled; ++pass) {
      changed = false;
      for (const FitAlternative& a : choices) {
        a.toggle();
        ctx.log.WriteLine("LSQ " + a.name + "を反転して再計算");
        IterativeFitResult other = leastSquaresFit(points, settings, hooks, result.fit);
        if (other.stop == FitStop::cancelled) {
          result = other;
          break;
        }
        if (other.stop != FitStop::noPoints && other.used >= result.used &&
            other.rms < result.rms * (1 - 1e-9)) {
          ctx.log.WriteLine("LSQ " + a.name + "を反転して採用");
          result = other;
          changed = true;
        } else {
          ctx.log.WriteLine("LSQ " + a.name + "は元のまま");
          a.toggle();
        }
      }
    }
  }
  if (result.stop != FitStop::cancelled && result.stop != FitStop::noPoints &&
      switches.hoseiFlag == kHoseiFlagMinimax) {
    settings.label = "MINIMAX";
    result = minimaxFit(points, settings, hooks, result.fit);
  }
  if (result.stop == FitStop::cancelled) {
    ctx.log.WriteLine("BSETFIT Cancel End");
    out.outcome = IterativeCorrection::Outcome::cancelled;
    return out;
  }
  if (result.stop == FitStop::noPoints) {
    const std::string text =
        "軸自動補正に使える点がありません。軸自動補正を行わずに照合を続けます。";
    ctx.log.WriteLine(text);
    ctx.ui.ShowMessage("Axis", text, MessageButtons::Ok, MessageIcon::Warning);
    out.outcome = IterativeCorrection::Outcome::noPoints;
    return out;
  }
  out.fit = result.fit;
  return out;
}

}  // namespace verolin
