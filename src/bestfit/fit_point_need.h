#pragma once
// How many usable points an automatic axis correction needs, and the stop when it has fewer.
// Shared by every correction mode of shape measurement and hole position.

#include <string>

#include "geometry/rigid_transform.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Every switched-on motion is one unknown and a usable point gives `equationsPerPoint` equations
// (a surface point one, along its normal; a line point two, square to its line): the points must
// give at least as many equations as there are unknowns, and there must be one point at least.
int pointsNeeded(const TransFlag& flags, int equationsPerPoint);

// The switched-on motions as the log names them: "X移動, Y移動, ..., Z回転".
std::string switchedOnMotions(const TransFlag& flags);

// The stop message; `reference` names what a usable point reached ("参照面", "参照直線").
std::string tooFewPointsText(int usable, int needed, const TransFlag& flags,
                             const std::string& reference);

// Logs the message on one line, shows it (title "Axis") and ends the run: nothing of the
// correction is put into the model.
StepResult stopForTooFewPoints(RunContext& ctx, int usable, int needed, const TransFlag& flags,
                               const std::string& reference);

}  // namespace verolin
