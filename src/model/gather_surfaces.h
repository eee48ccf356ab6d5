#pragma once
// Step 5 of shape measurement: the reference surfaces are the shown shapes of the set "Verolin"
// whose name contains "ｻｰﾌｪｽ" (half-width katakana) or "Surface", compared case-sensitively; a
// body so named is one surface of all its faces. A set that gives no surface but holds shown
// bodies stops with a message naming them and how to mark them.
//
// Error policy: an empty list shows its message and returns EndRun; a set that could not be read
// throws its HostError.

#include <string>

#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// True when the name marks a reference surface.
bool IsSurfaceName(const std::string& name);

// Fills ctx.surfaces with the elements themselves, in the order of the set as the model was opened
// with it (nested sets depth first), and logs how many there are, the nested sets and any name
// several surfaces share.
StepResult GatherSurfaces(RunContext& ctx);

}  // namespace verolin
