/*
 * Finds the nearest normal foot of a point over all faces of a shape. PrepareSurface records only
 * each face and a box that holds it. ProjectOnSurface builds a face's projection data the first
 * time a point reaches it, caching it or marking the face unusable, and skips faces by box
 * distance. FootDistanceBound reads the same boxes to give a lower bound on any foot's distance.
 */
#include "hosts/occt/surface_projection.h"

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

#include "hosts/occt/face_box.h"

namespace verolin::occt {

std::shared_ptr<PreparedSurface> PrepareSurface(const TopoDS_Shape& shape) {
  auto surface = std::make_shared<PreparedSurface>();
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    PreparedSurface::Face& face = surface->faces.emplace_back();
    face.face = TopoDS::Face(it.Current());
    face.box = FaceHoldingBox(face.face);
  }
  return surface;
}

std::optional<SurfaceFoot> ProjectOnSurface(PreparedSurface& surface, const gp_Pnt& p) {
  std::optional<SurfaceFoot> best;
  for (PreparedSurface::Face& face : surface.faces) {
    if (face.unusable) continue;
    // A box distance is never more than the distance of any foot on that face, so the comparison
    // is made in squares to avoid a square root. A box exactly as far as the best foot is still
    // tried.
    if (best && SquareDistanceToBox(face.box, p) > best->distance * best->distance) continue;
    if (!face.prepared) {
      face.prepared = PrepareFace(face.face, face.box);
      if (!face.prepared) {
        face.unusable = true;
        continue;
      }
    }
    std::optional<SurfaceFoot> foot = ProjectOnFace(*face.prepared, p);
    // Only a strictly nearer foot replaces the best one, so among equal feet the earlier face
    // wins.
    if (foot && (!best || foot->distance < best->distance)) best = foot;
  }
  return best;
}

double FootDistanceBound(const PreparedSurface& surface, const gp_Pnt& p) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const PreparedSurface::Face& face : surface.faces) {
    if (face.unusable) continue;
    nearest = std::min(nearest, SquareDistanceToBox(face.box, p));
    // No bound can be lower than zero, so the search stops there.
    if (nearest == 0.0) break;
  }
  // Infinity when every face is unusable or the shape has no faces.
  return std::sqrt(nearest);
}

}  // namespace verolin::occt
