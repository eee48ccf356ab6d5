#pragma once
// Step 5 of a hole-position run: the shown straight lines of the set "Verolin", in set order.

#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Fills ctx.lines with every shown straight line of the set as the model was opened with it
// (whatever its name), nested sets depth first, and logs "直線ID取得", the nested sets and any name
// several lines share. A line whose geometry could not be read is logged and left out. No line:
// the "Line" stop message and EndRun. A set that could not be read throws its HostError: the
// pipeline stops the run.
StepResult gatherLines(RunContext& ctx);

}  // namespace verolin
