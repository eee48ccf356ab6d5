#pragma once
// Step 8, model side: save the result model and, with the display update off, close it.

#include "hosts/result_marks.h"
#include "run/run_context.h"

namespace verolin {

// The model document saved under tUpModelName, replacing a file of that name without asking.
// Throws HostError on failure; the pipeline reports it and goes on.
void SaveResultModel(RunContext& ctx, ResultMarks& marks);

// Closes the model document when cDispUpdate is "更新しない"; leaves it open otherwise. Throws
// HostError on failure.
void CloseResultModel(RunContext& ctx, ResultMarks& marks);

}  // namespace verolin
