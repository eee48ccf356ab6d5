#pragma once
// Which side of a reference face the material lies on. Only a closed shell (alone or as a solid's
// boundary) encloses material; its enclosed volume, signed by the face orientations, tells whether
// the faces point out of it (positive) or into it (a shell written inside out).

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

namespace verolin::occt {

// +1: every face of the shape lies in a closed shell and points out of the material; -1: every face
// points into it; 0: unknown (a loose face, an open shell, or shells that disagree).
int MaterialSideOf(const TopoDS_Shape& shape);

// The side of each face, in the order given, as a face of `body` (the orientation each face
// carries is the one its side is given for).
std::vector<int> MaterialSidesOfFaces(const TopoDS_Shape& body,
                                      const std::vector<TopoDS_Face>& faces);

}  // namespace verolin::occt
