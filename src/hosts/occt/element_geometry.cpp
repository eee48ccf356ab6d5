/*
 * Classifies a shape into the element kinds of ElementGeometry and builds shapes back for created
 * points and lines. Single-child compounds are unwrapped first. The shape is then ranked by
 * content: any solid, then any face, then a single edge read in detail, then several edges, and
 * last a bare vertex.
 */
#include "hosts/occt/element_geometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin.hxx>

#include "hosts/occt/material_side.h"

namespace verolin::occt {
namespace {

TopoDS_Shape Unwrap(TopoDS_Shape shape) {
  while (!shape.IsNull() && shape.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator it(shape);
    // An empty compound, or one with two or more children, stops the unwrapping:
    // compound(compound(vertex)) becomes the vertex, while compound(vertex, vertex) stays as it
    // is.
    if (!it.More()) break;
    TopoDS_Shape only = it.Value();
    it.Next();
    if (it.More()) break;
    shape = only;
  }
  return shape;
}

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  int n = 0;
  for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) ++n;
  return n;
}

// A B-spline or Bezier curve all of whose poles lie on the chord from `start` to `end`: what CAD
// programs often write for a bounded straight edge (degree 1, two poles).
// A curve whose poles all coincide with `start` is a straight edge of zero length.
bool IsStraightPolynomial(const BRepAdaptor_Curve& curve, const gp_Pnt& start, const gp_Pnt& end) {
  const bool point = start.Distance(end) <= Precision::Confusion();
  // For a zero-length chord any direction serves, since onChord then measures the distance to
  // start instead.
  const gp_Lin chord(start, point ? gp_Dir(1, 0, 0) : gp_Dir(gp_Vec(start, end)));
  const auto onChord = [&](const gp_Pnt& pole) {
    return point ? start.Distance(pole) <= Precision::Confusion()
                 : chord.Distance(pole) <= Precision::Confusion();
  };
  if (curve.GetType() == GeomAbs_BSplineCurve) {
    const Handle(Geom_BSplineCurve) spline = curve.BSpline();
    for (int i = 1; i <= spline->NbPoles(); ++i) {
      if (!onChord(spline->Pole(i))) return false;
    }
    return true;
  }
  if (curve.GetType() == GeomAbs_BezierCurve) {
    const Handle(Geom_BezierCurve) bezier = curve.Bezier();
    for (int i = 1; i <= bezier->NbPoles(); ++i) {
      if (!onChord(bezier->Pole(i))) return false;
    }
    return true;
  }
  return false;
}

void ReadEdge(const TopoDS_Edge& edge, ElementGeometry& g) {
  // A degenerated edge has no 3D curve to read, so it counts as a curve.
  if (BRep_Tool::Degenerated(edge)) {
    g.type = GeometryType::kCurve;
    return;
  }
  const BRepAdaptor_Curve curve(edge);
  if (curve.GetType() == GeomAbs_Circle) {
    g.type = GeometryType::kCircle;
    return;
  }
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  if (curve.GetType() != GeomAbs_Line) {
    // Unbounded parameters give no end points, so such a curve cannot be checked for straightness
    // and stays a curve.
    const bool bounded = !Precision::IsInfinite(first) && !Precision::IsInfinite(last);
    gp_Pnt start, end;
    if (bounded) {
      start = curve.Value(first);
      end = curve.Value(last);
    }
    if (!bounded || !IsStraightPolynomial(curve, start, end)) {
      g.type = GeometryType::kCurve;
      return;
    }
    // A reversed edge runs from its last parameter to its first, so the line starts at the curve's
    // end.
    if (reversed) std::swap(start, end);
    g.type = GeometryType::kLine;
    g.point = start;
    g.length = start.Distance(end);
    g.zeroLength = g.length <= Precision::Confusion();
    if (!g.zeroLength) g.direction = gp_Dir(gp_Vec(start, end));
    return;
  }
  g.type = GeometryType::kLine;
  // An infinite line keeps its location and its oriented direction, with length 0, the value that
  // marks unbounded lines.
  if (Precision::IsInfinite(first) || Precision::IsInfinite(last)) {
    const gp_Lin line = curve.Line();
    g.point = line.Location();
    g.direction = reversed ? line.Direction().Reversed() : line.Direction();
    g.length = 0.0;
    return;
  }
  gp_Pnt start = curve.Value(first), end = curve.Value(last);
  if (reversed) std::swap(start, end);
  g.point = start;
  g.length = start.Distance(end);
  g.zeroLength = g.length <= Precision::Confusion();
  // A zero-length segment takes the underlying line's direction, without the orientation applied,
  // so the field still holds a unit vector.
  g.direction = g.zeroLength ? curve.Line().Direction() : gp_Dir(gp_Vec(start, end));
}

}  // namespace

ElementGeometry ClassifyShape(const TopoDS_Shape& input) {
  ElementGeometry g;
  g.shape = input;
  const TopoDS_Shape shape = Unwrap(input);
  if (shape.IsNull()) return g;
  // Solids are tested before faces because a solid's faces would otherwise make it a surface; the
  // material side is read for both kinds.
  if (Count(shape, TopAbs_SOLID) > 0) {
    g.type = GeometryType::kSolid;
    g.materialSide = MaterialSideOf(shape);
  } else if (Count(shape, TopAbs_FACE) > 0) {
    g.type = GeometryType::kSurface;
    g.materialSide = MaterialSideOf(shape);
  } else if (const int edges = Count(shape, TopAbs_EDGE); edges == 1) {
    TopExp_Explorer it(shape, TopAbs_EDGE);
    ReadEdge(TopoDS::Edge(it.Current()), g);
  } else if (edges > 1) {
    g.type = GeometryType::kCurve;
  } else if (shape.ShapeType() == TopAbs_VERTEX) {
    g.type = GeometryType::kPoint;
    g.point = BRep_Tool::Pnt(TopoDS::Vertex(shape));
  }
  return g;
}

TopoDS_Shape ShapeOf(const ElementGeometry& g) {
  if (!g.shape.IsNull()) return g.shape;
  if (g.type == GeometryType::kPoint) return BRepBuilderAPI_MakeVertex(g.point).Shape();
  // A line of length 0, whether unbounded or zero-length, gets no edge, and neither does a failed
  // edge build; the null shape is returned for both.
  if (g.type == GeometryType::kLine && g.length > 0.0) {
    const gp_Pnt end = g.point.Translated(gp_Vec(g.direction) * g.length);
    BRepBuilderAPI_MakeEdge edge(g.point, end);
    if (edge.IsDone()) return edge.Shape();
  }
  return TopoDS_Shape();
}

}  // namespace verolin::occt
