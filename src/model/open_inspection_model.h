#pragma once
// Step 4: open the input model, check what the inspection needs, set the working frame and the
// length unit, and apply the user's coordinate-system change.
//
// Error policy of the model connection: each named check shows its message (OK, no icon) and
// returns EndRun; any other HostError propagates, and the pipeline stops the run with it.

#include "hosts/reference_model.h"
#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Unit names of an opened model that mean inch, compared exactly.
inline constexpr const char* kInchUnitNames[] = {"Inch", "ｲﾝﾁ", "インチ"};
inline constexpr double kInchScale = 25.4;

// Opens the model through `model` and fills ctx.model (the set's elements for Step 5 among them),
// ctx.workingFrame, ctx.unitFlag and ctx.unitScale; the coordinate-system change adds its axis
// system through `marks`. Adds 2 to ctx.progress and shows it as soon as the model is open.
StepResult OpenInspectionModel(RunContext& ctx, ReferenceModel& model, ResultMarks& marks);

}  // namespace verolin
