#pragma once
// How far the measured points lie from their nearest lines under one alignment, for the report
// of the hole-position axis correction.

#include <string>

#include "hole/line_best_fit.h"
#include "run/fit_report.h"

namespace verolin {

// Nearest-line distances of the points placed as offsetSmallPosLine places them; a point with no
// line nearer than 9999 takes no part.
FitSpread LineSpread(const LineFitProblem& problem, const FitParams& fit);

// Spreads before (unmoved) and after `fit`.
FitReport LineFitReport(const LineFitProblem& problem, const FitParams& fit,
                        const std::string& mode);

}  // namespace verolin
