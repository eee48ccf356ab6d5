// The model engine's answers through the geometry port.

#include <Standard_Failure.hxx>

#include "hosts/occt/compute_element.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/surface_projection.h"

namespace verolin::occt {

double OcctCadHost::FootDistanceBound(ElementHandle surface, const Vec3& pointMm) {
  try {
    const ElementRef ref = Element(surface.id);
    if (ref.element->isAssembly) return 0.0;
    ElementRecord& e = ComputedElement(*ref.model, ref.local);
    if (!HasFaces(e.geometry.type)) return 0.0;
    // The same faces and boxes the projection onto this element uses.
    if (!e.prepared) e.prepared = PrepareSurface(e.geometry.shape);
    return occt::FootDistanceBound(*e.prepared, gp_Pnt(pointMm.X, pointMm.Y, pointMm.Z));
  } catch (const HostError&) {
    return 0.0;
  } catch (const Standard_Failure&) {
    return 0.0;
  }
}

}  // namespace verolin::occt
