#pragma once
// The user's coordinate-system change: a new axis system built from the current working frame by
// a translation along its axes and rotations about its moving axes, made current in the model.

#include <array>
#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/result_marks.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Translation in the run's unit along the current axes; angles in degrees about X, then the
// rotated Y, then the rotated Z.
struct CoordinateChange {
  Vec3 translation;
  double rotX = 0.0;
  double rotY = 0.0;
  double rotZ = 0.0;
};

// The six texts tZahyouTrans X, Y, Z and tZahyouAng X, Y, Z as numbers. On a text that is not a
// number gives none and names the field in `badField` ("移動量X" .. "回転角Z").
std::optional<CoordinateChange> ParseCoordinateChange(const std::array<std::string, 3>& trans,
                                                      const std::array<std::string, 3>& angles,
                                                      std::string& badField);

// The new frame: origin = localToGlobal(current, translation); axes = the rotated basis expressed
// with the current axes (not normalised again).
AxisFrame ChangedFrame(const AxisFrame& current, const CoordinateChange& change);

// Parses the settings' texts (stopping with a message titled "Axis" before anything is created
// when one is not a number), adds the new axis system to the model as the in-work object and
// current, and makes it the working frame. A failure to add it propagates as HostError.
StepResult ApplyCoordinateChange(RunContext& ctx, ResultMarks& marks);

}  // namespace verolin
