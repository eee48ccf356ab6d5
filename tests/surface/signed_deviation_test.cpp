// Probe centres past the nominal surface: where the material side is known the deviation is
// signed, so a part missing more material than one probe radius does not fold back to a pass;
// elsewhere the value keeps no sign and the unusual points are named. Every expected deviation
// is the one the point was built with.

#include <gtest/gtest.h>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "support/occt_run.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-9;

// Deviations a part may have, from slightly too much material to more than a millimetre missing.
const std::vector<double> kDeviations = {0.05, -0.05, -0.45, -0.95, -1.0, -1.05, -1.2};

Vec3 ToVec3(const gp_XYZ& p) {
  return {p.X(), p.Y(), p.Z()};
}

// A point of a face and the face's normal pointing out of the material there.
struct Site {
  gp_Pnt foot;
  gp_Dir outward;
};

// One measured probe centre: deviation `gosa` from its site for probe radius `probe`.
struct Case {
  Site site;
  double gosa = 0.0;
  double probe = 0.0;
  Vec3 Centre() const { return ToVec3(site.foot.XYZ() + site.outward.XYZ() * (probe + gosa)); }
  bool Inside() const { return probe + gosa < 0.0; }
};

// A block, a tube with its bore and a ball, far apart. Each site lies well inside its face, so
// that a centre up to 2.2 mm from it is nearest to that face.
struct Part {
  static TopoDS_Shape Block() { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 100, 60, 20).Shape(); }
  // Outer radius 15, bore radius 8, z 0..40, axis through (150, 30).
  static TopoDS_Shape Tube() {
    BRepBuilderAPI_MakePolygon section(gp_Pnt(158, 30, 0), gp_Pnt(165, 30, 0), gp_Pnt(165, 30, 40),
                                       gp_Pnt(158, 30, 40), true);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(section.Wire()).Face();
    return BRepPrimAPI_MakeRevol(face, gp_Ax1(gp_Pnt(150, 30, 0), gp::DZ())).Shape();
  }
  static TopoDS_Shape Ball() { return BRepPrimAPI_MakeSphere(gp_Pnt(230, 30, 0), 25).Shape(); }

  static std::vector<Site> Sites() {
    const gp_Dir slant(1.0 / 3, 2.0 / 3, 2.0 / 3);
    const gp_Dir radial(std::cos(0.7), std::sin(0.7), 0);
    return {
        {gp_Pnt(50, 30, 20), gp::DZ()},                                           // block top
        {gp_Pnt(150, 30, 20).Translated(gp_Vec(radial) * 15), radial},            // tube outside
        {gp_Pnt(150, 30, 20).Translated(gp_Vec(radial) * 8), radial.Reversed()},  // bore
        {gp_Pnt(230, 30, 0).Translated(gp_Vec(slant) * 25), slant},               // ball
    };
  }
};

// A B-spline patch about z = 10 over x 0..100, y 80..160: material below it.
Handle(Geom_BSplineSurface) FreeForm() {
  TColgp_Array2OfPnt grid(1, 5, 1, 5);
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) {
      const double x = 25.0 * (i - 1), y = 80 + 20.0 * (j - 1);
      grid.SetValue(i, j, gp_Pnt(x, y, 10 + 2 * std::sin(x / 30) * std::cos(y / 40)));
    }
  }
  return GeomAPI_PointsToBSplineSurface(grid, 3, 3, GeomAbs_C2, 1e-6).Surface();
}

Site FreeFormSite(const Handle(Geom_BSplineSurface) & s) {
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(s, 1e-7).Face();
  BRepLProp_SLProps props(BRepAdaptor_Surface(face), 0.43 * (u1 + u2), 0.57 * (v1 + v2), 1, 1e-9);
  gp_Dir n = props.Normal();
  if (n.Z() < 0) n.Reverse();
  return {props.Value(), n};
}

class SignedDeviationTest : public ::testing::Test {
 protected:
  // Gathers the surfaces and matches the cases' centres; the results in point order.
  std::vector<PointResult> Run(const occt::Model& model, const std::vector<Case>& cases,
                               bool normalsOutward) {
    const std::string modelPath = folder.File("part" + std::to_string(++runs) + ".xbf");
    occt::WriteModelFile(model, modelPath);
    OcctRun run;
    RunContext& ctx = run.ctx;
    occt::OcctCadHost& host = run.host;
    RunSettings& s = ctx.settings;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.normalsOutward = normalsOutward;
    std::vector<Vec3> centres;
    for (const Case& c : cases) centres.push_back(c.Centre());
    run.Points(centres);
    std::vector<PointResult> results;
    EXPECT_EQ(run.Open(modelPath, folder.File("result.xbf")), StepResult::Continue);
    EXPECT_EQ(GatherSurfaces(ctx), StepResult::Continue);
    // Each case's own probe radius: the loop takes one per run, so runs group cases by it.
    s.probe = cases.empty() ? 0.0 : cases.front().probe;
    EXPECT_EQ(matchSurfacePoints(ctx, host, host, host,
                                 [&](RunContext&, const PointResult& r) { results.push_back(r); }),
              StepResult::Continue);
    findings = ctx.sideFindings;
    return results;
  }

  static std::vector<Case> Cases(const std::vector<Site>& sites, double probe) {
    std::vector<Case> cases;
    for (const Site& site : sites) {
      for (double gosa : kDeviations) cases.push_back({site, gosa, probe});
    }
    return cases;
  }

  TestFolder folder{"verolin_signed"};
  int runs = 0;
  std::vector<SideFinding> findings;
};

// Only the inside points are named, each as inside.
void ExpectInsideNamed(const std::vector<Case>& cases, const std::vector<SideFinding>& findings) {
  std::set<int> expected, named;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].Inside()) expected.insert(static_cast<int>(i + 1));
  }
  for (const SideFinding& f : findings) {
    EXPECT_TRUE(f.inside) << "PT" << f.pointNumber;
    named.insert(f.pointNumber);
  }
  EXPECT_EQ(named, expected);
}

TEST_F(SignedDeviationTest, FacesOfSolidsAreSignedAtEveryDepth) {
  // The set is one body, as CAD programs write a part: each face is a surface.
  TopoDS_Compound body;
  BRep_Builder builder;
  builder.MakeCompound(body);
  for (const TopoDS_Shape& solid : {Part::Block(), Part::Tube(), Part::Ball()}) {
    builder.Add(body, solid);
  }
  auto model = std::make_unique<occt::Model>();
  occt::AddShapeTo(*model, occt::AddAssemblyTo(*model, 0, "Part1"),
                   {"Verolin", body, true, std::nullopt});
  occt::EnsureAxisSystem(*model);

  for (double probe : {0.5, 1.0}) {
    SCOPED_TRACE("probe " + std::to_string(probe));
    const std::vector<Case> cases = Cases(Part::Sites(), probe);
    const std::vector<PointResult> results = Run(*model, cases, /*normalsOutward=*/false);
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("PT" + std::to_string(i + 1) + " gosa " + std::to_string(cases[i].gosa));
      EXPECT_NEAR(results[i].gosa, cases[i].gosa, kTol);
      EXPECT_EQ(results[i].judgeClass, cases[i].gosa < -0.1  ? JudgeClass::under
                                       : cases[i].gosa > 0.1 ? JudgeClass::over
                                                             : JudgeClass::pass);
    }
    ExpectInsideNamed(cases, findings);
  }
}

TEST_F(SignedDeviationTest, AClosedShellIsSignedEvenWhenWrittenInsideOut) {
  TopExp_Explorer shell(Part::Ball(), TopAbs_SHELL);
  ASSERT_TRUE(shell.More());
  for (const bool insideOut : {false, true}) {
    SCOPED_TRACE(insideOut ? "inside out" : "outward");
    const TopoDS_Shape s = insideOut ? shell.Current().Reversed() : shell.Current();
    const auto model =
        occt::MakeModelWithSet("Part1", "Verolin", {{"Surface.1", s, true, std::nullopt}});
    const std::vector<Case> cases = Cases({Part::Sites()[3]}, 0.5);
    const std::vector<PointResult> results = Run(*model, cases, false);
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("gosa " + std::to_string(cases[i].gosa));
      EXPECT_NEAR(results[i].gosa, cases[i].gosa, kTol);
    }
    ExpectInsideNamed(cases, findings);
  }
}

TEST_F(SignedDeviationTest, ASolidNamedAsASurfaceAndItsCavityAreSigned) {
  // A block with a closed spherical void: the void's faces point into it, out of the material,
  // although its shell alone encloses negative volume.
  const gp_Pnt centre(50, 30, 10);
  TopExp_Explorer outer(Part::Block(), TopAbs_SHELL);
  TopExp_Explorer inner(BRepPrimAPI_MakeSphere(centre, 5).Shape(), TopAbs_SHELL);
  ASSERT_TRUE(outer.More() && inner.More());
  const TopoDS_Shape solid = BRepBuilderAPI_MakeSolid(TopoDS::Shell(outer.Current()),
                                                      TopoDS::Shell(inner.Current().Reversed()))
                                 .Shape();
  const auto model =
      occt::MakeModelWithSet("Part1", "Verolin", {{"Surface.1", solid, true, std::nullopt}});
  const gp_Dir slant(1.0 / 3, 2.0 / 3, 2.0 / 3);
  const Site cavity{centre.Translated(gp_Vec(slant) * 5), slant.Reversed()};
  const std::vector<Case> cases = Cases({Part::Sites()[0], cavity}, 0.5);
  const std::vector<PointResult> results = Run(*model, cases, false);
  ASSERT_EQ(results.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("PT" + std::to_string(i + 1) + " gosa " + std::to_string(cases[i].gosa));
    EXPECT_NEAR(results[i].gosa, cases[i].gosa, kTol);
  }
  ExpectInsideNamed(cases, findings);
}

// Loose faces: a plane, the outside of a cylinder, its bore as a face of its own, a sphere and a
// free-form patch, each with its normal out of the material.
struct LooseFaces {
  Handle(Geom_BSplineSurface) freeForm = FreeForm();

  std::unique_ptr<occt::Model> Build(bool flipPlane = false) const {
    const gp_Ax3 axis(gp_Pnt(150, 30, 0), gp::DZ(), gp::DX());
    TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 20), gp::DZ()), 0, 100, 0, 60);
    if (flipPlane) plane.Reverse();
    TopoDS_Face bore = BRepBuilderAPI_MakeFace(gp_Cylinder(axis, 8), 0, 2 * kPi, 0, 40).Face();
    bore.Reverse();  // the material lies outside the bore
    return occt::MakeModelWithSet(
        "Part1", "Verolin",
        {{"Surface.1", plane, true, std::nullopt},
         {"Surface.2", BRepBuilderAPI_MakeFace(gp_Cylinder(axis, 15), 0, 2 * kPi, 0, 40).Face(),
          true, std::nullopt},
         {"Surface.3", bore, true, std::nullopt},
         {"Surface.4",
          BRepBuilderAPI_MakeFace(gp_Sphere(gp_Ax3(gp_Pnt(230, 30, 0), gp::DZ()), 25)).Face(), true,
          std::nullopt},
         {"Surface.5", BRepBuilderAPI_MakeFace(freeForm, 1e-7).Face(), true, std::nullopt}});
  }
  std::vector<Site> Sites() const {
    std::vector<Site> sites = Part::Sites();
    sites.push_back(FreeFormSite(freeForm));
    return sites;
  }
};

TEST_F(SignedDeviationTest, LooseFacesDeclaredOutwardAreSigned) {
  const LooseFaces faces;
  const auto model = faces.Build();
  for (double probe : {0.5, 1.0}) {
    SCOPED_TRACE("probe " + std::to_string(probe));
    const std::vector<Case> cases = Cases(faces.Sites(), probe);
    const std::vector<PointResult> signedResults = Run(*model, cases, /*normalsOutward=*/true);
    const std::vector<PointResult> plain = Run(*model, cases, /*normalsOutward=*/false);
    ASSERT_EQ(signedResults.size(), cases.size());
    ASSERT_EQ(plain.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("PT" + std::to_string(i + 1) + " gosa " + std::to_string(cases[i].gosa));
      EXPECT_NEAR(signedResults[i].gosa, cases[i].gosa, kTol);
      if (!cases[i].Inside()) {
        // Outside the material the setting changes nothing, to the last bit.
        EXPECT_EQ(signedResults[i].gosa, plain[i].gosa);
      } else {
        // Without it the value folds back, as it always did: |distance| - radius.
        EXPECT_NEAR(plain[i].gosa, -(probe + cases[i].gosa) - probe, kTol);
      }
    }
  }
}

TEST_F(SignedDeviationTest, WithoutTheSettingLooseFacesKeepTheirValuesAndTheOddPointsAreNamed) {
  // The plane's normal points into the material: most points lie behind it, as the plane sees
  // it, and the deficits past the probe radius lie in front of it.
  const LooseFaces faces;
  const auto model = faces.Build(/*flipPlane=*/true);
  std::vector<Case> cases;
  for (double gosa : {0.05, -0.05, 0.02, 0.0, -0.3, -0.45, -0.95, -1.2}) {
    cases.push_back({Part::Sites()[0], gosa, 0.5});
  }
  const std::vector<PointResult> results = Run(*model, cases, false);
  ASSERT_EQ(results.size(), cases.size());
  std::set<int> expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("gosa " + std::to_string(cases[i].gosa));
    EXPECT_NEAR(results[i].gosa, std::abs(0.5 + cases[i].gosa) - 0.5, kTol);
    if (cases[i].Inside()) expected.insert(static_cast<int>(i + 1));
  }
  std::set<int> named;
  for (const SideFinding& f : findings) {
    EXPECT_FALSE(f.inside);
    EXPECT_EQ(f.surfaceName, "Surface.1");
    named.insert(f.pointNumber);
  }
  EXPECT_EQ(named, expected);
}

}  // namespace
}  // namespace verolin::testing
