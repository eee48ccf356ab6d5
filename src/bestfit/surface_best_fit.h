#pragma once
// Step 6 of shape measurement: the automatic axis correction over the model.

#include "bestfit/fit_switches.h"
#include "geometry/rigid_transform.h"
#include "hosts/nearest_foot.h"
#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// The frame in which a point m lands where the search moved it: localToGlobal(base,
// fitMovePt(fit, flags, m)) for every m. (fitFrame composes the rotations the other way round
// and would place points up to 0.02 mm away from where they were scored.)
AxisFrame surfaceFitFrame(const AxisFrame& base, const FitParams& fit, const TransFlag& flags);

// Reads the switches, measures the targets, searches and applies the result; a written mode's
// search is followed by the least-squares comparison line. EndRun when the user confirmed a
// cancel inside the search or the comparison, or when too few points are usable for the
// switched-on motions (nothing is created then).
StepResult surfaceBestFitStep(RunContext& ctx, FootFinder& footFinder, ResultMarks& marks);

}  // namespace verolin
