/*
 * Parses the six text settings of a coordinate-system change, builds the new frame from the
 * working frame, and adds that frame to the model as the current axis system.
 * ApplyCoordinateChange runs ParseCoordinateChange and then ChangedFrame. It stops the run before
 * anything is created when any text is not a number, and it replaces ctx.workingFrame only after
 * the axis system was added.
 */
#include "model/coordinate_change.h"

#include "geometry/rigid_transform.h"
#include "geometry/vector_ops.h"
#include "hosts/parse_number.h"
#include "hosts/result_marks.h"
#include "model/stop_run.h"

namespace verolin {

std::optional<CoordinateChange> ParseCoordinateChange(const std::array<std::string, 3>& trans,
                                                      const std::array<std::string, 3>& angles,
                                                      std::string& badField) {
  static constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};
  double values[6] = {};
  // Indices 0..2 are the translation and 3..5 the angles; i % 3 picks the axis, so i = 4 names the
  // Y angle.
  for (int i = 0; i < 6; ++i) {
    const std::string& text = i < 3 ? trans[i] : angles[i - 3];
    const std::optional<double> v = ParseNumber(text);
    if (!v) {
      badField = std::string(i < 3 ? "移動量" : "回転角") + kAxisNames[i % 3];
      return std::nullopt;
    }
    values[i] = *v;
  }
  return CoordinateChange{{values[0], values[1], values[2]}, values[3], values[4], values[5]};
}

AxisFrame ChangedFrame(const AxisFrame& current, const CoordinateChange& change) {
  const Basis b = rotBasis(change.rotX, change.rotY, change.rotZ);
  // Zeroing the origin makes localToGlobal turn the basis vectors as directions only; with the
  // current origin kept, every axis would be shifted by it.
  AxisFrame axesOnly = current;
  axesOnly.axisOrigin = Vec3{};
  AxisFrame changed;
  // The translation runs along the current axes and is added to the current origin.
  changed.axisOrigin = localToGlobal(current, change.translation);
  changed.axisVecX = localToGlobal(axesOnly, b.b1);
  changed.axisVecY = localToGlobal(axesOnly, b.b2);
  changed.axisVecZ = localToGlobal(axesOnly, b.b3);
  return changed;
}

StepResult ApplyCoordinateChange(RunContext& ctx, ResultMarks& marks) {
  std::string badField;
  const std::optional<CoordinateChange> change =
      ParseCoordinateChange(ctx.settings.tZahyouTrans, ctx.settings.tZahyouAng, badField);
  if (!change) {
    return StopRun(ctx, "Axis",
                   "座標系変更の" + badField + "が数値ではありません。処理を中断しました。");
  }
  const AxisFrame frame = ChangedFrame(ctx.workingFrame, *change);
  const Vec3& o = frame.axisOrigin;
  const double s = ctx.unitScale;

  AxisSystemMark axis;
  axis.frameMm = frame;
  // The working frame stays in the run unit, but the mark needs millimetres: with scale 25.4 an
  // origin X of 2 becomes 50.8. The axes are directions and are not scaled.
  axis.frameMm.axisOrigin = Vec3{o.X * s, o.Y * s, o.Z * s};
  axis.current = true;
  axis.originPoint = false;
  ThrowUnlessMade(marks.AddAxisSystem(ctx.model.part, ctx.model.geomSet, axis));

  // A throw from the add leaves the working frame as it was.
  ctx.workingFrame = frame;
  return StepResult::Continue;
}

}  // namespace verolin
