#pragma once
// Puts the frame an automatic axis correction found into the model and the run. Used by the
// surface best fit and by the hole-position line best fit, each with the frame of its own map.

#include "geometry/vec3.h"
#include "hosts/result_marks.h"
#include "run/run_context.h"

namespace verolin {

// Adds the new axis system through the marks port, its origin kept as a point of the set
// "Verolin", the frame's axes as given, in-work object and current; replaces ctx.workingFrame
// (axes normalised) and logs "axisVecX=", "axisVecY=", "axisVecZ=" and "axisOrigin=". A failure
// is thrown as HostError: the pipeline stops the run.
void applyFitResult(RunContext& ctx, ResultMarks& marks, const AxisFrame& newFrame);

}  // namespace verolin
