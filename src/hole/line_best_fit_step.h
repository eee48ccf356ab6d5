#pragma once
// Step 6 of a hole-position run with the automatic axis correction: the switches, the line
// search, and the frame it found put into the model and the run.

#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// EndRun, with nothing added to the model, when too few points are usable for the switched-on
// motions, or on a cancel confirmed inside the search, the iterative fit or the least-squares
// comparison after the search. A host failure while the new axis system
// is made propagates (the pipeline stops the run).
StepResult lineBestFit(RunContext& ctx, ResultMarks& marks);

}  // namespace verolin
