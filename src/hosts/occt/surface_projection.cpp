#include "hosts/occt/surface_projection.h"

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace verolin::occt {

std::shared_ptr<PreparedSurface> PrepareSurface(const TopoDS_Shape& shape) {
  auto surface = std::make_shared<PreparedSurface>();
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    if (std::unique_ptr<PreparedFace> face = PrepareFace(TopoDS::Face(it.Current()))) {
      surface->faces.push_back(std::move(face));
    }
  }
  return surface;
}

std::optional<SurfaceFoot> ProjectOnSurface(PreparedSurface& surface, const gp_Pnt& p) {
  std::optional<SurfaceFoot> best;
  for (const std::unique_ptr<PreparedFace>& face : surface.faces) {
    if (best && SquareDistanceToBox(*face, p) > best->distance * best->distance) continue;
    std::optional<SurfaceFoot> foot = ProjectOnFace(*face, p);
    if (foot && (!best || foot->distance < best->distance)) best = foot;
  }
  return best;
}

}  // namespace verolin::occt
