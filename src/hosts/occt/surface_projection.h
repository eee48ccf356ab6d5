#pragma once
// Normal projection onto a surface element made of one or more faces (a face, a shell, a
// compound of faces): the nearest valid foot over all its faces.

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <memory>
#include <optional>
#include <vector>

#include "hosts/occt/face_projection.h"

namespace verolin::occt {

struct PreparedSurface {
  std::vector<std::unique_ptr<PreparedFace>> faces;
};

// Prepares every face of the shape; a shape without faces gives an empty surface.
std::shared_ptr<PreparedSurface> PrepareSurface(const TopoDS_Shape& shape);

// The nearest foot over all faces; faces whose bounding box is farther than the best foot so
// far are skipped. Empty when no face has a valid foot.
std::optional<SurfaceFoot> ProjectOnSurface(PreparedSurface& surface, const gp_Pnt& p);

}  // namespace verolin::occt
