/*
 * Builds a temporary normal line at the point, copies it into a datum line and reads that line's
 * direction. Any HostError is caught into the returned record, with the stage it happened in. The
 * temporary elements are then deleted, ignoring failures.
 */
#include "model/surface_normal.h"

#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"

namespace verolin {

SurfaceNormal surfaceNormalAt(CadHost& cad, const ModelObjects& model, ElementHandle surface,
                              const std::function<ReferenceHandle()>& makePoint) {
  SurfaceNormal out;
  NormalStage stage = NormalStage::surfaceReference;
  ElementHandle normalLine;
  ReferenceHandle normalRef;
  bool normalDeleted = false;
  ElementHandle datum;
  try {
    const ReferenceHandle surfaceRef = cad.MakeReference(model.part, surface);
    // Set before makePoint runs, so a failing point reference is reported as a construction
    // failure, not a surface one.
    stage = NormalStage::construction;
    const ReferenceHandle pointRef = makePoint();
    normalLine = cad.CreateNormalLine(model.shapeFactory, surfaceRef, pointRef, 0.0, 10.0, false);
    cad.AppendShape(model.geomSet, normalLine);
    cad.UpdateElement(model.part, normalLine);
    cad.UpdatePart(model.part);
    normalRef = cad.MakeReference(model.part, normalLine);
    datum = cad.CreateDatumLine(model.shapeFactory, normalRef);
    cad.AppendShape(model.geomSet, datum);
    cad.UpdateElement(model.part, datum);
    cad.UpdatePart(model.part);
    // normalRef stands for the normal line; the flag set after this keeps the cleanup below from
    // deleting it a second time.
    cad.DeleteShape(model.shapeFactory, normalRef);
    normalDeleted = true;
    out.normal = cad.GetDirection(datum);
  } catch (const HostError& e) {
    out.normal.reset();
    out.failedAt = stage;
    out.errorDescription = e.description();
    out.errorCode = e.code();
  }
  // Runs on success and failure alike; a handle that is still empty means that step was never
  // reached.
  if (datum) IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, datum); });
  if (normalLine && !normalDeleted) {
    IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, normalLine); });
  }
  return out;
}

}  // namespace verolin
