/*
 * Records a frame found by a best fit as the model's new current axis system and makes it the
 * run's working frame. The marks get the origin scaled by ctx.unitScale with the axes unchanged.
 * The working frame keeps the unscaled origin with normalised axes. Each axis and the origin are
 * then logged.
 */
#include "bestfit/apply_fit_result.h"

#include <string>

#include "geometry/vector_ops.h"
#include "hosts/result_marks.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

std::string AxisLine(const char* label, const Vec3& v) {
  return std::string(label) + FormatGeneral(v.X) + ", " + FormatGeneral(v.Y) + ", " +
         FormatGeneral(v.Z);
}

}  // namespace

void applyFitResult(RunContext& ctx, ResultMarks& marks, const AxisFrame& newFrame) {
  const double s = ctx.unitScale;
  AxisSystemMark axis;
  axis.frameMm = newFrame;
  const Vec3& o = newFrame.axisOrigin;
  // Only the origin is scaled; with s = 25.4, X = 1 becomes 25.4 in the mark.
  axis.frameMm.axisOrigin = Vec3{o.X * s, o.Y * s, o.Z * s};
  axis.current = true;
  // A failure throws here, before ctx.workingFrame is touched, so the old frame stays in place.
  ThrowUnlessMade(marks.AddAxisSystem(ctx.model.part, ctx.model.geomSet, axis));

  AxisFrame& w = ctx.workingFrame;
  w = newFrame;
  w.axisVecX = normVec(w.axisVecX);
  w.axisVecY = normVec(w.axisVecY);
  w.axisVecZ = normVec(w.axisVecZ);

  ctx.log.WriteLine(AxisLine("axisVecX=", w.axisVecX));
  ctx.log.WriteLine(AxisLine("axisVecY=", w.axisVecY));
  ctx.log.WriteLine(AxisLine("axisVecZ=", w.axisVecZ));
  ctx.log.WriteLine(AxisLine("axisOrigin=", w.axisOrigin));
}

}  // namespace verolin
