#pragma once
// What an element is geometrically, read from its shape or computed by its construction.

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

namespace verolin::occt {

// The kinds of geometry an element holds.
enum class GeometryType : int {
  kUnknown = 0,  // nothing, an assembly, or several unrelated shapes
  kPoint = 1,
  kCurve = 2,    // any other curve, or several edges
  kLine = 3,     // one edge on a straight line
  kCircle = 4,   // one edge on a circle
  kSurface = 5,  // faces or shells
  kSolid = 6,
};

// Elements with faces, which projections and normals measure as one surface made of all their
// faces: a solid (or a compound holding one) counts as its boundary.
inline bool HasFaces(GeometryType type) {
  return type == GeometryType::kSurface || type == GeometryType::kSolid;
}

struct ElementGeometry {
  GeometryType type = GeometryType::kUnknown;
  gp_Pnt point;             // kPoint: the point; kLine: where the line starts (mm)
  gp_Dir direction;         // kLine: unit direction from its start towards its end
  double length = 0.0;      // kLine: length of the segment, mm; 0 for an unbounded line
  bool zeroLength = false;  // kLine: a straight edge whose ends coincide; it has no direction
  TopoDS_Shape shape;       // in model coordinates; null for created points and lines until needed
  // kSurface, kSolid: +1 normals point out of the material, -1 into it, 0 unknown (MaterialSideOf).
  int materialSide = 0;
};

// Classifies a shape as the geometrical set's children are classified. A compound holding a
// single shape counts as that shape (STEP files wrap points and curves that way).
ElementGeometry ClassifyShape(const TopoDS_Shape& shape);

// The shape of the element, building a vertex or an edge for created points and lines.
TopoDS_Shape ShapeOf(const ElementGeometry& geometry);

}  // namespace verolin::occt
