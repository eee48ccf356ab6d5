#pragma once
// Puts the frame an automatic axis correction found into the model and the run. Used by the
// surface best fit and by the hole-position line best fit, each with the frame of its own map.

#include "geometry/vec3.h"
#include "run/run_context.h"

namespace verolin {

// Creates the origin point element in the set "Verolin" (it stays there as the origin of the new
// axis system), adds the new axis system with that point as origin and the frame's axes, makes it
// the in-work object and current, replaces ctx.workingFrame (axes normalised) and logs
// "axisVecX=", "axisVecY=", "axisVecZ=" and "axisOrigin=". Host failures propagate: the pipeline
// stops the run.
void applyFitResult(RunContext& ctx, const AxisFrame& newFrame);

}  // namespace verolin
