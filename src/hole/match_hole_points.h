#pragma once
// Step 7 of a hole-position run: every measured point, in file order, is placed in the model,
// compared with its nearest reference line, judged, marked and written as its result row.
//
// Error policy: a failure while the first point is placed in the model propagates (the pipeline
// stops the run). From the first point's line search on, every failing host call is tolerated:
// the run goes on, the point still gets its row, and the failure is written to the run log. The
// lines are measured as the model gave them when it was opened.

#include <functional>

#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"
#include "workbook/hole_row.h"

namespace verolin {

// Writes one point's row at ctx.resultRow; the loop advances resultRow afterwards.
using HoleRowWriter = std::function<void(RunContext&, const HoleRow&)>;

// Returns EndRun when the user confirmed a cancel after a point, Continue after the last point.
StepResult matchHolePoints(RunContext& ctx, ResultMarks& marks, const HoleRowWriter& writeRow);

}  // namespace verolin
