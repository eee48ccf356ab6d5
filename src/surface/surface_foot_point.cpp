#include "surface/surface_foot_point.h"

#include "hosts/ignore_host_failure.h"

namespace verolin {
std::optional<Vec3> surfaceFootPoint(CadHost& cad, const ModelObjects& model,
                                     ReferenceHandle pointRef, const std::string& surfaceName,
                                     int unitFlag) {
  ElementHandle projection;
  ElementHandle datum;
  bool projectionDeleted = false;
  std::optional<Vec3> foot;

  // Projection along the surface normal; any failure here means the surface has no foot point.
  bool projected = IgnoreHostFailure([&] {
    const ElementHandle surface = cad.ShapeAt(model.shapes, surfaceName);
    const ReferenceHandle surfaceRef = cad.MakeReference(model.part, surface);
    projection = cad.CreateProjection(model.shapeFactory, pointRef, surfaceRef);
    // Without these options the host may keep another solution than the nearest normal one.
    cad.SetProjectionOptions(projection, 0, true, 0);
    cad.AppendShape(model.geomSet, projection);
    cad.UpdateElement(model.part, projection);
    cad.UpdatePart(model.part);
  });

  if (projected) {
    // A datum point that does not depend on the projection; the foot point is taken from it
    // only when it was made, added and computed.
    ReferenceHandle projectionRef;
    const bool datumMade = IgnoreHostFailure([&] {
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
      IgnoreHostFailure([&] {
        const Vec3 mm = cad.GetCoordinates(datum);
        foot = unitFlag == 2 ? Vec3{mm.X / 25.4, mm.Y / 25.4, mm.Z / 25.4} : mm;
      });
    }
  }

  // Clean-up, without a part update: nothing of this search stays in the model.
  if (datum) IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, datum); });
  if (projection && !projectionDeleted) {
    IgnoreHostFailure([&] { cad.DeleteShape(model.shapeFactory, projection); });
  }
  return foot;
}

}  // namespace verolin
