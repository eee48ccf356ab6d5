/*
 * Tests ClassifyShape, which turns an OCCT shape into an ElementGeometry with a type and, for
 * lines, a start point, unit direction and length. It also tests ShapeOf, which builds a shape
 * back from such values. The cases cover each kind of topology, single shapes inside a compound,
 * edge orientation, and straight edges stored as trimmed lines, degree-1 B-splines or two-pole
 * Bezier curves. ShapeOf is checked by a round trip through ClassifyShape.
 */
#include "hosts/occt/element_geometry.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::LineEdge;
using testing::PlaneFixture;
using testing::Vertex;

// A compound holding one shape, used to show that classification looks through it to the shape it
// holds. A compound of two vertices is expected to be unknown.
TopoDS_Shape Wrapped(const TopoDS_Shape& shape) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  b.Add(c, shape);
  return c;
}

TEST(ClassifyShape, KindsOfShape) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.5, 2.5, 3.5).Shape();
  const TopoDS_Shape circle =
      BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1)), 4.5)).Shape();
  TopoDS_Compound twoPoints;
  BRep_Builder b;
  b.MakeCompound(twoPoints);
  b.Add(twoPoints, Vertex(gp_Pnt(0, 0, 0)));
  b.Add(twoPoints, Vertex(gp_Pnt(1, 0, 0)));
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    GeometryType type;
  } cases[] = {
      {"face", PlaneFixture().Face(), GeometryType::kSurface},
      {"shell", BRepPrimAPI_MakeBox(1.5, 2.5, 3.5).Shell(), GeometryType::kSurface},
      {"solid", box, GeometryType::kSolid},
      {"straight edge", LineEdge(gp_Pnt(1, 2, 3), gp_Pnt(4, 6, 3)), GeometryType::kLine},
      {"straight edge in a compound", Wrapped(LineEdge(gp_Pnt(1, 2, 3), gp_Pnt(4, 6, 3))),
       GeometryType::kLine},
      {"circle", circle, GeometryType::kCircle},
      {"vertex", Vertex(gp_Pnt(7, 8, 9)), GeometryType::kPoint},
      {"vertex in a compound", Wrapped(Vertex(gp_Pnt(7, 8, 9))), GeometryType::kPoint},
      {"two vertices", twoPoints, GeometryType::kUnknown},
      {"nothing", TopoDS_Shape(), GeometryType::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyShape(c.shape).type, c.type);
  }
}

TEST(ClassifyShape, LineStartsAtItsFirstVertexAndFollowsOrientation) {
  // From start to end is (3, 4, 0), so the length is 5 and the unit direction is (0.6, 0.8, 0).
  const TopoDS_Edge edge = LineEdge(gp_Pnt(1.5, -2.5, 3.0), gp_Pnt(4.5, 1.5, 3.0));
  const ElementGeometry forward = ClassifyShape(edge);
  EXPECT_NEAR(forward.point.Distance(gp_Pnt(1.5, -2.5, 3.0)), 0.0, 1e-12);
  EXPECT_NEAR(forward.direction.Angle(gp_Dir(0.6, 0.8, 0.0)), 0.0, 1e-12);
  EXPECT_NEAR(forward.length, 5.0, 1e-12);
  // Reversing the edge moves the start to the other vertex and negates the direction.
  const ElementGeometry reversed = ClassifyShape(edge.Reversed());
  EXPECT_NEAR(reversed.point.Distance(gp_Pnt(4.5, 1.5, 3.0)), 0.0, 1e-12);
  EXPECT_NEAR(reversed.direction.Angle(gp_Dir(-0.6, -0.8, 0.0)), 0.0, 1e-12);
}

// Clamped uniform B-spline through the given poles.
Handle(Geom_BSplineCurve) Spline(const std::vector<gp_Pnt>& poles, int degree) {
  // OCCT arrays here are 1-based, so pole i of the vector goes to index i + 1.
  TColgp_Array1OfPnt p(1, static_cast<int>(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i) p(static_cast<int>(i) + 1) = poles[i];
  // A clamped curve has poles - degree + 1 distinct knots, with multiplicity degree + 1 at both
  // ends and 1 inside. For 4 poles of degree 3 that is 2 knots with multiplicities 4 and 4,
  // summing to poles + degree + 1 = 8.
  const int knots = static_cast<int>(poles.size()) - degree + 1;
  TColStd_Array1OfReal k(1, knots);
  TColStd_Array1OfInteger m(1, knots);
  for (int i = 1; i <= knots; ++i) {
    // The knot values 0, 1, 2, ... are evenly spaced.
    k(i) = i - 1;
    m(i) = (i == 1 || i == knots) ? degree + 1 : 1;
  }
  return new Geom_BSplineCurve(p, k, m, degree);
}

// Bounded straight edges as CAD programs write them are lines; their direction is normalised and
// runs from the edge's start to its end. Curved edges stay curves.
TEST(ClassifyShape, BoundedStraightEdgesAreLines) {
  // mid is the midpoint of a and b, so the three poles are collinear. The pole (3, 0, 3) lies off
  // that line (at x = 3 the line has y = -0.5), which makes a corner.
  const gp_Pnt a(1.5, -2.5, 3.0), b(4.5, 1.5, 3.0), mid(3.0, -0.5, 3.0);
  TColgp_Array1OfPnt bezierPoles(1, 2);
  bezierPoles(1) = a;
  bezierPoles(2) = b;
  struct Case {
    const char* name;
    // The trimmed line runs 0 to 5 along a unit direction, so it ends exactly at b.
    Handle(Geom_Curve) curve;
    GeometryType type;
  } cases[] = {
      {"trimmed line", new Geom_TrimmedCurve(new Geom_Line(a, gp_Dir(gp_Vec(a, b))), 0.0, 5.0),
       GeometryType::kLine},
      {"degree-1 B-spline, two poles", Spline({a, b}, 1), GeometryType::kLine},
      {"degree-1 B-spline, three poles in a row", Spline({a, mid, b}, 1), GeometryType::kLine},
      {"Bezier, two poles", new Geom_BezierCurve(bezierPoles), GeometryType::kLine},
      {"degree-1 B-spline with a corner", Spline({a, gp_Pnt(3.0, 0.0, 3.0), b}, 1),
       GeometryType::kCurve},
      {"curved cubic B-spline", Spline({a, gp_Pnt(2.5, -1.0, 4.0), gp_Pnt(3.5, 0.0, 2.0), b}, 3),
       GeometryType::kCurve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(c.curve).Edge();
    const ElementGeometry g = ClassifyShape(edge);
    EXPECT_EQ(g.type, c.type);
    // Only lines carry a point, direction and length to compare.
    if (c.type != GeometryType::kLine) continue;
    EXPECT_NEAR(g.point.Distance(a), 0.0, 1e-12);
    EXPECT_NEAR(g.direction.Angle(gp_Dir(0.6, 0.8, 0.0)), 0.0, 1e-12);
    // Checks that the direction really has unit length, not just the right angle.
    EXPECT_NEAR(gp_Vec(g.direction.XYZ()).Magnitude(), 1.0, 1e-15);
    EXPECT_NEAR(g.length, 5.0, 1e-12);
    const ElementGeometry reversed = ClassifyShape(edge.Reversed());
    EXPECT_EQ(reversed.type, GeometryType::kLine);
    EXPECT_NEAR(reversed.point.Distance(b), 0.0, 1e-12);
    EXPECT_NEAR(reversed.direction.Angle(gp_Dir(-0.6, -0.8, 0.0)), 0.0, 1e-12);
  }
}

// For the line, the round trip compares the point and the length.
TEST(ShapeOf, BuildsPointsAndLinesFromTheirValues) {
  ElementGeometry point;
  point.type = GeometryType::kPoint;
  point.point = gp_Pnt(1.25, 2.5, -3.75);
  EXPECT_EQ(ClassifyShape(ShapeOf(point)).type, GeometryType::kPoint);
  EXPECT_NEAR(ClassifyShape(ShapeOf(point)).point.Distance(point.point), 0.0, 1e-12);

  ElementGeometry line;
  line.type = GeometryType::kLine;
  line.point = gp_Pnt(1, 1, 1);
  line.direction = gp_Dir(0, 0, -1);
  line.length = 2.5;
  const ElementGeometry back = ClassifyShape(ShapeOf(line));
  EXPECT_EQ(back.type, GeometryType::kLine);
  EXPECT_NEAR(back.point.Distance(line.point), 0.0, 1e-12);
  EXPECT_NEAR(back.length, 2.5, 1e-12);
}

}  // namespace
}  // namespace verolin::occt
