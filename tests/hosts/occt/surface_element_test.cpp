// Surface elements made of several faces, projected through the engine as a run projects them.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include <optional>
#include <vector>

#include "hosts/occt/model_builder.h"
#include "hosts/occt/occt_cad_host.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::TorusFixture;

constexpr double kAnalyticTol = 1e-9;  // closed-form extrema, rounding only

TopoDS_Shape CompoundOf(const std::vector<TopoDS_Shape>& shapes) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const TopoDS_Shape& s : shapes) b.Add(c, s);
  return c;
}

TopoDS_Shape ShellOf(const std::vector<TopoDS_Shape>& faces) {
  TopoDS_Shell s;
  BRep_Builder b;
  b.MakeShell(s);
  for (const TopoDS_Shape& f : faces) b.Add(s, TopoDS::Face(f));
  return s;
}

// A part whose set "Verolin" holds one shown element, Surface.1.
class OneSurface {
 public:
  explicit OneSurface(const TopoDS_Shape& shape) {
    doc_ = host_.AdoptModel(
        MakeModelWithSet("Part1", "Verolin", {{"Surface.1", shape, true, std::nullopt}}));
    part_ = host_.Describe(doc_, false, false).part;
    set_ = host_.FindGeometricSet(part_, "Verolin");
    surface_ = host_.ShapeAt(host_.GetShapes(set_), 1);
  }

  int GeometryType() { return static_cast<int>(host_.RecordOf(surface_).geometry.type); }

  // The normal of Surface.1 at p's foot, as the best fit asks for it.
  Vec3 NormalAt(const gp_Pnt& p) {
    const SurfaceNormalResult found = host_.NormalAt(surface_, Vec3{p.X(), p.Y(), p.Z()});
    EXPECT_TRUE(found.normal.has_value()) << found.errorDescription;
    return found.normal.value_or(Vec3{});
  }

  // The foot point of p on Surface.1 as the nearest-surface search asks for it; empty when there
  // is none.
  std::optional<gp_Pnt> Foot(const gp_Pnt& p) {
    const NearestFootResult found = host_.NearestFoot(Vec3{p.X(), p.Y(), p.Z()}, surface_);
    if (!found.foot) return std::nullopt;
    return gp_Pnt(found.foot->X, found.foot->Y, found.foot->Z);
  }

 private:
  OcctCadHost host_{"Millimeter"};
  DocumentHandle doc_;
  PartHandle part_;
  GeometricSetHandle set_;
  ElementHandle surface_;
};

// The nearest point of the torus to p, found without the engine: the nearest point of the core
// circle in p's meridian plane, then the tube radius towards p.
gp_Pnt ExactTorusFoot(const TorusFixture& torus, const gp_Pnt& p) {
  const gp_Vec d(torus.frame.Location(), p);
  const gp_Vec x(torus.frame.XDirection()), y(torus.frame.YDirection());
  const gp_Vec radial = (x * d.Dot(x) + y * d.Dot(y)).Normalized();
  const gp_Pnt core = torus.frame.Location().Translated(radial * torus.majorRadius);
  return core.Translated(gp_Vec(core, p).Normalized() * torus.minorRadius);
}

// A plane face and a fillet-like torus face in one element. Where the point lies off the torus
// at (u, v) a little nearer than the plane, the torus foot is the answer whichever face comes
// first. Near (2.05, 1.2) the torus bulges up to 0.09 mm beyond the box OCCT's plain bounding
// gives its face, so a foot on it lies nearer than that box.
TEST(SurfaceOfSeveralFaces, NearerTorusFootWinsInEitherOrder) {
  const TorusFixture torus;
  struct Case {
    const char* name;
    double u, v, offset;  // the point, off the torus along its normal
    double planeOffset;   // where the plane face lies, along the same normal from the torus
  } cases[] = {
      {"torus 0.4 away, plane 0.445", 2.0525, 1.199, 0.4, -0.045},
      {"torus 0.2 away, plane 0.28", 2.05, 1.2, 0.2, -0.08},
      {"torus 0.3 away, plane 0.35, elsewhere", 0.8, 0.5, 0.3, -0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gp_Pnt p = torus.At(c.u, c.v, c.offset);
    const gp_Dir n = torus.Normal(c.u, c.v);
    // A 6 mm square on the far side of the torus foot, facing the point.
    const gp_Ax3 planeFrame(torus.At(c.u, c.v, c.planeOffset), n);
    const TopoDS_Shape plane = BRepBuilderAPI_MakeFace(gp_Pln(planeFrame), -3, 3, -3, 3).Face();
    const TopoDS_Shape torusFace = torus.Face();
    const gp_Pnt expected = ExactTorusFoot(torus, p);
    ASSERT_NEAR(expected.Distance(p), c.offset, kAnalyticTol);
    struct Element {
      const char* name;
      TopoDS_Shape shape;
    } elements[] = {
        {"compound, plane first", CompoundOf({plane, torusFace})},
        {"compound, torus first", CompoundOf({torusFace, plane})},
        {"shell, plane first", ShellOf({plane, torusFace})},
        {"shell, torus first", ShellOf({torusFace, plane})},
    };
    for (const Element& e : elements) {
      SCOPED_TRACE(e.name);
      OneSurface surface(e.shape);
      const std::optional<gp_Pnt> foot = surface.Foot(p);
      ASSERT_TRUE(foot.has_value());
      EXPECT_NEAR(foot->Distance(expected), 0.0, kAnalyticTol);
      EXPECT_NEAR(foot->Distance(p), c.offset, kAnalyticTol);
    }
  }
}

// The nearer face still wins when it is the plane.
TEST(SurfaceOfSeveralFaces, NearerPlaneFootWinsInEitherOrder) {
  const TorusFixture torus;
  const double u = 2.05, v = 1.2, offset = 0.4;
  const gp_Pnt p = torus.At(u, v, offset);
  const gp_Ax3 planeFrame(torus.At(u, v, 0.05), torus.Normal(u, v));
  const TopoDS_Shape plane = BRepBuilderAPI_MakeFace(gp_Pln(planeFrame), -3, 3, -3, 3).Face();
  for (const TopoDS_Shape& shape :
       {CompoundOf({plane, torus.Face()}), CompoundOf({torus.Face(), plane})}) {
    OneSurface surface(shape);
    const std::optional<gp_Pnt> foot = surface.Foot(p);
    ASSERT_TRUE(foot.has_value());
    EXPECT_NEAR(foot->Distance(planeFrame.Location()), 0.0, kAnalyticTol);
  }
}

// A solid named like a surface is measured as the surface of all its faces; it stays a solid for
// whoever asks its type.
TEST(SurfaceOfABody, SolidProjectsOntoItsNearestFace) {
  // 10 x 20 x 30 from (1.5, -2.5, 3.25).
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(1.5, -2.5, 3.25), 10.0, 20.0, 30.0).Shape();
  struct Case {
    const char* name;
    gp_Pnt point, foot;
    gp_Dir outward;  // the face normal there
  } cases[] = {
      {"above the top face", gp_Pnt(4.0, 6.0, 33.85), gp_Pnt(4.0, 6.0, 33.25), gp_Dir(0, 0, 1)},
      {"beside a side face", gp_Pnt(12.05, 3.0, 20.0), gp_Pnt(11.5, 3.0, 20.0), gp_Dir(1, 0, 0)},
      {"inside, nearest the bottom", gp_Pnt(6.0, 7.0, 4.0), gp_Pnt(6.0, 7.0, 3.25),
       gp_Dir(0, 0, -1)},
  };
  for (const TopoDS_Shape& shape : {box, CompoundOf({box})}) {
    OneSurface surface(shape);
    EXPECT_EQ(surface.GeometryType(), 6);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::optional<gp_Pnt> foot = surface.Foot(c.point);
      ASSERT_TRUE(foot.has_value());
      EXPECT_NEAR(foot->Distance(c.foot), 0.0, kAnalyticTol);
      const Vec3 n = surface.NormalAt(c.point);
      EXPECT_NEAR(gp_Vec(n.X, n.Y, n.Z).Subtracted(gp_Vec(c.outward)).Magnitude(), 0.0,
                  kAnalyticTol);
    }
  }
}

}  // namespace
}  // namespace verolin::occt
