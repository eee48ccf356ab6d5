#pragma once
// After a written-mode correction: the least-squares optimum from the same start with the same
// locks, computed but not applied, so the log can set its RMS beside the written result's.

#include <functional>
#include <string>
#include <vector>

#include "bestfit/fit_switches.h"
#include "bestfit/iterative_correction.h"
#include "run/run_context.h"

namespace verolin {

struct LeastSquaresComparison {
  bool cancelled = false;      // the user confirmed a cancel during the fit
  IterativeFitResult written;  // the deviations at the written result
  IterativeFitResult optimum;  // the least-squares fit from no motion
};

// Fits through `feet` (measured from ctx.workingFrame as it is before the result is applied),
// then measures the written result `fit` with the same feet. Logs nothing and leaves the progress
// text as it is; the window system runs and the cancel rule is asked once per iteration.
LeastSquaresComparison compareWithLeastSquares(
    RunContext& ctx, const FitSwitches& switches, RotationOrder order,
    const std::vector<Vec3>& points, const FootOracle& feet, const FitParams& fit,
    const std::function<std::vector<FitAlternative>()>& alternatives = {});

// "最小二乗法との比較: 今回の RMS=... mm, 最小二乗法の RMS=... mm", numbers by `format`, in the
// run's unit (unitFlag 2: inch).
std::string leastSquaresComparisonLine(const LeastSquaresComparison& c, int unitFlag,
                                       const std::function<std::string(double)>& format);

}  // namespace verolin
