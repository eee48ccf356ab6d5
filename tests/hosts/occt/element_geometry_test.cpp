#include "hosts/occt/element_geometry.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::LineEdge;
using testing::PlaneFixture;
using testing::Vertex;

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
  const TopoDS_Edge edge = LineEdge(gp_Pnt(1.5, -2.5, 3.0), gp_Pnt(4.5, 1.5, 3.0));
  const ElementGeometry forward = ClassifyShape(edge);
  EXPECT_NEAR(forward.point.Distance(gp_Pnt(1.5, -2.5, 3.0)), 0.0, 1e-12);
  EXPECT_NEAR(forward.direction.Angle(gp_Dir(0.6, 0.8, 0.0)), 0.0, 1e-12);
  EXPECT_NEAR(forward.length, 5.0, 1e-12);
  const ElementGeometry reversed = ClassifyShape(edge.Reversed());
  EXPECT_NEAR(reversed.point.Distance(gp_Pnt(4.5, 1.5, 3.0)), 0.0, 1e-12);
  EXPECT_NEAR(reversed.direction.Angle(gp_Dir(-0.6, -0.8, 0.0)), 0.0, 1e-12);
}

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
