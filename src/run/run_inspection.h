#pragma once
// One press of the run button after validation: Steps 1 to 8 and the end path.

#include "run/app_state.h"
#include "run/point_result.h"
#include "run/run_log.h"
#include "run/run_settings.h"
#include "run/run_steps.h"
#include "run/user_interface.h"

namespace verolin {

enum class RunOutcome {
  Completed,         // Step 8 reached and the end dialog shown
  CompletedUnsaved,  // as Completed, but the result model or the workbook was not written
  Stopped,           // a stop or a confirmed cancel; the end path was taken
  Refused,           // another run is under way: nothing was done
  Busy,              // another program runs in this application folder: nothing was done
};

// Runs a validated settings record with the note settings `text` (the run keeps its own copy).
// Shows every outcome to the user; the return value is for callers such as the console front end
// that report an exit status. What the front ends show of the run is left in app.lastRun.
RunOutcome RunInspection(const RunSettings& settings, const TextAttributes& text, AppState& app,
                         UserInterface& ui, RunLog& log, const RunSteps& steps);

}  // namespace verolin
