#pragma once
// A box that holds the whole of a face, built without searching the face: a point farther from
// it than a distance d has no foot on the face nearer than d. Lengths in millimetres.

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

namespace verolin::occt {

Bnd_Box FaceHoldingBox(const TopoDS_Face& face);

// Squared distance from p to the box (0 inside, and for a void box).
double SquareDistanceToBox(const Bnd_Box& box, const gp_Pnt& p);

}  // namespace verolin::occt
