#include "bestfit/apply_fit_result.h"

#include <string>

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

std::string AxisLine(const char* label, const Vec3& v) {
  return std::string(label) + FormatGeneral(v.X) + ", " + FormatGeneral(v.Y) + ", " +
         FormatGeneral(v.Z);
}

}  // namespace

void applyFitResult(RunContext& ctx, const AxisFrame& newFrame) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const double s = ctx.unitScale;
  const Vec3& o = newFrame.axisOrigin;

  const ElementHandle origin = cad.CreatePointXYZ(m.shapeFactory, o.X * s, o.Y * s, o.Z * s);
  cad.AppendShape(m.geomSet, origin);
  cad.UpdateElement(m.part, origin);
  cad.UpdatePart(m.part);
  const ReferenceHandle originRef = cad.MakeReference(m.part, origin);

  const AxisSystemHandle axis = cad.AddAxisSystem(cad.AxisSystemsOf(m.part));
  cad.SetOriginType(axis, 0);
  cad.SetOriginPoint(axis, originRef);
  cad.SetXAxisType(axis, 1);
  cad.PutXAxis(axis, newFrame.axisVecX);
  cad.SetYAxisType(axis, 1);
  cad.PutYAxis(axis, newFrame.axisVecY);
  cad.SetZAxisType(axis, 1);
  cad.PutZAxis(axis, newFrame.axisVecZ);
  cad.SetInWorkObject(m.part, axis);
  cad.SetCurrent(axis, true);
  cad.UpdatePart(m.part);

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
