#include "model/project_on_surface.h"

#include <utility>

#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"

namespace verolin {
namespace {

void Record(SurfaceProjection& out, ProjectionStage stage, const HostError& e) {
  out.failedAt = stage;
  out.errorDescription = e.description();
  out.errorCode = e.code();
}

// Runs one call; on a host failure records the stage and the error and returns false.
template <class Call>
bool Step(SurfaceProjection& out, ProjectionStage stage, Call&& call) {
  try {
    call();
    return true;
  } catch (const HostError& e) {
    Record(out, stage, e);
    return false;
  }
}

}  // namespace

SurfaceProjection projectOnSurface(CadHost& cad, const ModelObjects& model,
                                   ReferenceHandle pointRef, ElementHandle surface, int unitFlag) {
  SurfaceProjection out;
  ElementHandle projection;
  ElementHandle datum;
  bool projectionDeleted = false;

  // Projection along the surface normal; any failure here means the surface has no foot point.
  ReferenceHandle surfaceRef;
  const bool projected =
      Step(out, ProjectionStage::surfaceReference,
           [&] { surfaceRef = cad.MakeReference(model.part, surface); }) &&
      Step(out, ProjectionStage::createProjection,
           [&] { projection = cad.CreateProjection(model.shapeFactory, pointRef, surfaceRef); }) &&
      Step(out, ProjectionStage::optionsOrAppend,
           [&] {
             // Without these options the host may keep another solution than the nearest
             // normal one.
             cad.SetProjectionOptions(projection, 0, true, 0);
             cad.AppendShape(model.geomSet, projection);
           }) &&
      [&] {
        // Most pairs fail here (no foot point): the failure comes back without a throw.
        const std::optional<HostError> failed = cad.TryUpdateElement(model.part, projection);
        if (failed) Record(out, ProjectionStage::updateProjection, *failed);
        return !failed;
      }() &&
      Step(out, ProjectionStage::updatePart, [&] { cad.UpdatePart(model.part); });

  if (projected) {
    IgnoreHostFailure([&] { out.normal = cad.GetFootNormal(projection); });
    // A datum point that does not depend on the projection; the foot point is taken from it
    // only when it was made, added and computed.
    ReferenceHandle projectionRef;
    const bool datumMade = Step(out, ProjectionStage::datumPoint, [&] {
      projectionRef = cad.MakeReference(model.part, projection);
      datum = cad.CreateDatumPoint(model.shapeFactory, projectionRef);
      cad.AppendShape(model.geomSet, datum);
      cad.UpdateElement(model.part, datum);
    });
    IgnoreHostFailure([&] { cad.UpdatePart(model.part); });
    if (projectionRef) {
      projectionDeleted =
          IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, projectionRef); });
    }
    IgnoreHostFailure([&] { cad.UpdatePart(model.part); });
    if (datumMade) {
      Step(out, ProjectionStage::datumPoint, [&] {
        const Vec3 mm = cad.GetCoordinates(datum);
        out.foot = unitFlag == 2 ? Vec3{mm.X / 25.4, mm.Y / 25.4, mm.Z / 25.4} : mm;
      });
    }
  }

  // Clean-up, without a part update: nothing of this search stays in the model.
  if (datum) IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, datum); });
  if (projection && !projectionDeleted) {
    IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, projection); });
  }
  return out;
}

SurfaceProjection inRunUnit(NearestFootResult answer, int unitFlag) {
  SurfaceProjection out;
  if (answer.foot) {
    const Vec3& mm = *answer.foot;
    out.foot = unitFlag == 2 ? Vec3{mm.X / 25.4, mm.Y / 25.4, mm.Z / 25.4} : mm;
  }
  out.normal = answer.normal;
  out.failedAt = answer.failedAt;
  out.errorDescription = std::move(answer.errorDescription);
  out.errorCode = answer.errorCode;
  return out;
}

}  // namespace verolin
