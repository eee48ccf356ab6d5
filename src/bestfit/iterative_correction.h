#pragma once
// Step 6 in the iterative modes ("最小二乗法", "ミニマックス"), shared by shape measurement and
// hole position: the switches logged as in the written modes, the least-squares fit, the minimax
// fit from its result, with the run's progress text and cancel rule.

#include <functional>
#include <string>
#include <vector>

#include "bestfit/fit_switches.h"
#include "bestfit/iterative_fit.h"
#include "run/run_context.h"

namespace verolin {

struct IterativeCorrection {
  enum class Outcome {
    fitted,     // fit holds the result
    cancelled,  // the user confirmed a cancel; "BSETFIT Cancel End" is logged
    stopped,    // too few usable points: the message was shown, the run is to end
  } outcome = Outcome::fitted;
  FitParams fit;
  // fitted: the deviations from the references the points reach, before the fit and at its result.
  FitMeasure unmoved;
  FitMeasure fitted;
};

// A guessed choice the fit may try the other way: its name for the log (followed by "を反転して
// 再計算") and the switch.
struct FitAlternative {
  std::string name;
  std::function<void()> toggle;
};

// The least-squares fit from `start`; then each of `alternatives()` is tried in turn from the
// pose reached and kept when it lowers the sum of squares. Logs through hooks.log.
IterativeFitResult leastSquaresOptimum(
    const std::vector<Vec3>& points, const IterativeFitSettings& settings,
    const IterativeFitHooks& hooks,
    const std::function<std::vector<FitAlternative>()>& alternatives = {},
    const FitParams& start = {});

// `points` are the measured points in frame coordinates; `feet` answers them moved; `reference`
// names what a usable point reaches, for the stop message ("参照面", "参照直線").
IterativeCorrection runIterativeCorrection(
    RunContext& ctx, const FitSwitches& switches, RotationOrder order,
    const std::vector<Vec3>& points, const FootOracle& feet, const std::string& reference,
    const std::function<std::vector<FitAlternative>()>& alternatives = {});

}  // namespace verolin
