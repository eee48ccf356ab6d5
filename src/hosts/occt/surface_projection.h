#pragma once
// Normal projection onto a surface element made of one or more faces (a face, a shell, a
// compound of faces, a solid): the nearest valid foot over all its faces.

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <memory>
#include <optional>
#include <vector>

#include "hosts/occt/face_projection.h"

namespace verolin::occt {

// The faces of a surface element with boxes that hold them. A face's projection data is built
// when a point first reaches it.
struct PreparedSurface {
  struct Face {
    TopoDS_Face face;
    Bnd_Box box;  // FaceHoldingBox
    std::unique_ptr<PreparedFace> prepared;
    bool unusable = false;  // no surface to project onto
  };
  std::vector<Face> faces;
};

// Lists the faces of the shape with their boxes; a shape without faces gives an empty surface.
std::shared_ptr<PreparedSurface> PrepareSurface(const TopoDS_Shape& shape);

// The nearest foot over all faces, in face order (the first of equally near feet); faces whose
// box is farther than the best foot so far are skipped. Empty when no face has a valid foot.
std::optional<SurfaceFoot> ProjectOnSurface(PreparedSurface& surface, const gp_Pnt& p);

// A distance that no foot of p on the surface is nearer than: the nearest face box.
double FootDistanceBound(const PreparedSurface& surface, const gp_Pnt& p);

}  // namespace verolin::occt
