#pragma once
// How far the fit targets lie from their design points under one alignment, for the report of
// the surface axis correction.

#include <vector>

#include "bestfit/fit_target.h"
#include "run/fit_report.h"

namespace verolin {

// Distances of every target's moved measured point from its design point.
FitSpread TargetSpread(const std::vector<FitTarget>& targets, const FitParams& fit,
                       const TransFlag& flags);

// The report of a surface fit: spreads before (unmoved) and after `fit`, on the targets oriented
// by the sign that suits `fit` best (the search tries both and keeps the better).
FitReport SurfaceFitReport(std::vector<FitTarget> targets, const FitParams& fit,
                           const TransFlag& flags, double tProbe, const std::string& mode);

}  // namespace verolin
