#pragma once
// Step 6 of a hole-position run with the automatic axis correction: the switches, the line
// search, and the frame it found put into the model and the run.

#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// The written modes always Continue: their search is never cancelled; the iterative modes end
// the run on a confirmed cancel. A host failure while the new axis system is
// made propagates (the pipeline stops the run).
StepResult lineBestFit(RunContext& ctx);

}  // namespace verolin
