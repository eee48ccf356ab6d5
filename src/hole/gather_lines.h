#pragma once
// Step 5 of a hole-position run: the shown straight lines of the set "Verolin", in set order.

#include "hosts/cad_host.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Fills ctx.lines with every shown shape of geometry type 3 (whatever its name), nested sets depth
// first, each read from the element itself, and logs "直線ID取得", the nested sets and any name
// several lines share. No line: the "Line" stop message and EndRun.
// Host failures propagate: the pipeline stops the run.
StepResult gatherLines(RunContext& ctx, CadHost& cad);

}  // namespace verolin
