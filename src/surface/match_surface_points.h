#pragma once
// Step 7 of shape measurement: every measured point, in file order, is placed in the model,
// compared with its nearest reference surface, judged, marked and written as its result row.
// Error policy: see find_nearest_surface.h.

#include <functional>

#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "hosts/result_marks.h"
#include "run/point_result.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Writes one point's row at ctx.resultRow; the loop advances resultRow afterwards.
using SurfaceRowWriter = std::function<void(RunContext&, const PointResult&)>;

// Returns EndRun when the user confirmed a cancel after a point, Continue after the last point.
StepResult matchSurfacePoints(RunContext& ctx, FootFinder& feet, ReferenceGeometry& geometry,
                              ResultMarks& marks, const SurfaceRowWriter& writeRow);

}  // namespace verolin
