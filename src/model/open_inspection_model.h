#pragma once
// Step 4: open the input model, check what the inspection needs, set the working frame and the
// length unit, and apply the user's coordinate-system change.
//
// Error policy of the model connection: each named check shows its message (OK, no icon) and
// returns EndRun; any other HostError propagates, and the pipeline stops the run with it.

#include "hosts/cad_host.h"
#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Unit names of the CAD host's length setting that mean inch, compared exactly.
inline constexpr const char* kInchUnitNames[] = {"Inch", "ｲﾝﾁ", "インチ"};
inline constexpr double kInchScale = 25.4;

// Fills ctx.model, ctx.workingFrame, ctx.unitFlag and ctx.unitScale. Adds 2 to ctx.progress and
// shows it as soon as the model is open.
StepResult OpenInspectionModel(RunContext& ctx, CadHost& cad, ResultMarks& marks);

}  // namespace verolin
