// Surface gathering and the matching loop on the model engine, against faces whose deviations are
// known exactly, and the saved result model read back.

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>

#include <cmath>
#include <filesystem>
#include <memory>

#include "fakes/fake_surfaces.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "model/result_annotation.h"
#include "model/result_model.h"
#include "run/app_state.h"
#include "support/occt_run.h"
#include "support/vec3_matchers.h"
#include "surface/judge_deviation.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

// Used only for the cylinder's full turn of 2π.
constexpr double kPi = 3.14159265358979323846;
// Closed-form projections on analytic faces: rounding only.
constexpr double kAnalyticTol = 1e-9;

Vec3 Add(const Vec3& a, const Vec3& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
Vec3 Scale(const Vec3& a, double s) {
  return {a.X * s, a.Y * s, a.Z * s};
}
gp_Pnt Pnt(const Vec3& v) {
  return gp_Pnt(v.X, v.Y, v.Z);
}
Vec3 ToVec3(const gp_XYZ& p) {
  return {p.X(), p.Y(), p.Z()};
}

// Every element of a model, in id order.
template <class Visit>
void ForEachElement(const occt::Model& model, Visit visit) {
  // Ids run from 0 up to nextId, and ids with no record are skipped, so the visit goes in id
  // order.
  for (std::uint64_t id = 0; id < model.nextId; ++id) {
    if (const occt::ElementRecord* e = model.Find(id)) visit(*e);
  }
}

// One measured point with its exact foot point and outward unit normal there.
struct Truth {
  Vec3 point;
  Vec3 foot;
  Vec3 normal;        // outward normal of the face at the foot point
  double offset = 0;  // signed distance from the foot point along the normal
  std::string surface;
};

// A plane, a sphere and a cylinder far apart at odd coordinates, a hidden plane lying 0.01 from
// the first (it would win if gathering took it), and a point that is no surface.
struct ExactModel {
  // The normal (0, 0.6, 0.8) is a unit vector and is perpendicular to the X direction (1, 0, 0).
  // This makes the frame's Y direction normal × X = (0, 0.8, -0.6).
  gp_Ax3 planeFrame{gp_Pnt(12.5, -7.25, 3.0), gp_Dir(0.0, 0.6, 0.8), gp_Dir(1.0, 0.0, 0.0)};
  Vec3 sphereCentre{150.25, 20.5, -10.75};
  double sphereRadius = 25.0;
  Vec3 cylinderBase{-150.5, 10.25, 5.0};  // axis along +Z
  double cylinderRadius = 15.0;

  std::unique_ptr<occt::Model> Build() const {
    gp_Ax3 hiddenFrame = planeFrame;
    // The hidden plane sits 0.01 along the normal. A point at offset 0.55 from Surface.1 is only
    // 0.54 from this plane, so it would win if gathering took it.
    hiddenFrame.Translate(gp_Vec(planeFrame.Direction()) * 0.01);
    const gp_Ax3 sphereFrame(Pnt(sphereCentre), gp::DZ(), gp::DX());
    const gp_Ax3 cylinderFrame(Pnt(cylinderBase), gp::DZ(), gp::DX());
    std::vector<occt::ModelShape> shapes;
    shapes.push_back({"Surface.1",
                      BRepBuilderAPI_MakeFace(gp_Pln(planeFrame), -40.0, 40.0, -40.0, 40.0).Face(),
                      true, std::nullopt});
    shapes.push_back({"Surface.2",
                      BRepBuilderAPI_MakeFace(gp_Sphere(sphereFrame, sphereRadius)).Face(), true,
                      std::nullopt});
    // The name is in half-width katakana; the surface list must carry it through unchanged.
    shapes.push_back({"ｻｰﾌｪｽ.3",
                      BRepBuilderAPI_MakeFace(gp_Cylinder(cylinderFrame, cylinderRadius), 0.0,
                                              2 * kPi, 0.0, 50.0)
                          .Face(),
                      true, std::nullopt});
    // A vertex at the plane's origin: it is shown but is not a surface, so gathering must leave it
    // out.
    shapes.push_back({"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(12.5, -7.25, 3.0)).Vertex(), true,
                      std::nullopt});
    shapes.push_back({"Surface.4",
                      BRepBuilderAPI_MakeFace(gp_Pln(hiddenFrame), -40.0, 40.0, -40.0, 40.0).Face(),
                      /*shown=*/false, std::nullopt});
    return occt::MakeModelWithSet("Part1", "Verolin", shapes);
  }

  // The foot is origin + u·X + v·Y, and the point is foot + offset·normal. For example, (10, 5,
  // 0.55) gives the foot (22.5, -3.25, 0) and the point (22.5, -2.92, 0.44).
  Truth OnPlane(double u, double v, double offset) const {
    const Vec3 foot = ToVec3(planeFrame.Location().XYZ() + planeFrame.XDirection().XYZ() * u +
                             planeFrame.YDirection().XYZ() * v);
    const Vec3 n = ToVec3(planeFrame.Direction().XYZ());
    return {Add(foot, Scale(n, offset)), foot, n, offset, "Surface.1"};
  }
  // unitDir must have length 1, as (1/3, 2/3, 2/3) does. A negative offset puts the point inside
  // the sphere.
  Truth OnSphere(const Vec3& unitDir, double offset) const {
    const Vec3 foot = Add(sphereCentre, Scale(unitDir, sphereRadius));
    return {Add(foot, Scale(unitDir, offset)), foot, unitDir, offset, "Surface.2"};
  }
  // radial lies in the XY plane because the axis is +Z. height is measured from the base, within
  // the face's 0 to 50.
  Truth OnCylinder(double angle, double height, double offset) const {
    const Vec3 radial{std::cos(angle), std::sin(angle), 0.0};
    const Vec3 foot = Add(Add(cylinderBase, {0, 0, height}), Scale(radial, cylinderRadius));
    return {Add(foot, Scale(radial, offset)), foot, radial, offset, "ｻｰﾌｪｽ.3"};
  }

  // Every foot lies inside its face's bounds. With probe 0.5 the expected deviations are |offset|
  // − 0.5, for example 0.05, -0.2, 0.7 and -0.4996 for the four plane points.
  std::vector<Truth> Points() const {
    return {
        OnPlane(10, 5, 0.55),
        OnPlane(-20, 30, -0.3),
        OnPlane(35, -35, 1.2),
        OnPlane(-3.5, 2.25, 0.0004),  // lies on the plane
        OnSphere({1.0 / 3, 2.0 / 3, 2.0 / 3}, 0.45),
        OnSphere({0, 0, -1}, -0.6),
        OnSphere({0.6, 0, 0.8}, 0.52),
        OnCylinder(0.3, 10, 0.53),
        OnCylinder(2.0, 25, -0.2),
        OnCylinder(4.0, 40, 0.62),
    };
  }
};

class OcctMatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test writes the model file again into its own folder before opening it.
    occt::WriteModelFile(*model.Build(), folder.File("exact.xbf"));

    RunSettings& s = ctx.settings;
    s.probe = 0.5;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.scale = 10.0;
    s.thickness = 2;
    s.cGosahojyo = kGosahojyoOn;
    s.cDispUpdate = kDispUpdateOn;
    // These font settings are checked on every note of the saved model.
    ctx.textAttributes = TextAttributes{3.0, "Noto Sans CJK JP", 1};
    std::vector<Vec3> points;
    for (const Truth& t : truth) points.push_back(t.point);
    // Points are loaded in truth order, so result i belongs to truth i.
    run.Points(points);
  }

  // Steps 3 to 5 and 7 as the pipeline runs them.
  void RunMatching() {
    ASSERT_EQ(run.Open(folder.File("exact.xbf"), folder.File("exact-Verolin.xbf")),
              StepResult::Continue);
    ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
    ASSERT_EQ(
        matchSurfacePoints(ctx, host, host, host,
                           [this](RunContext&, const PointResult& r) { results.push_back(r); }),
        StepResult::Continue);
    // A fatal assertion in this helper only returns from the helper. The calling test then goes on
    // to index results, which holds one result per point only when this check passes.
    ASSERT_EQ(results.size(), truth.size());
  }

  ExactModel model;
  std::vector<Truth> truth = model.Points();
  TestFolder folder{"verolin_occt_matching"};
  OcctRun run;
  RunContext& ctx = run.ctx;
  occt::OcctCadHost& host = run.host;
  AppState& app = run.app;
  std::vector<PointResult> results;
};

TEST_F(OcctMatchingTest, DeviationsMatchTheExactGeometry) {
  RunMatching();
  // Hidden Surface.4 and the vertex Point.1 are not gathered.
  EXPECT_EQ(NamesOf(ctx.surfaces), (std::vector<std::string>{"Surface.1", "Surface.2", "ｻｰﾌｪｽ.3"}));
  for (std::size_t i = 0; i < truth.size(); ++i) {
    SCOPED_TRACE("PT" + std::to_string(i + 1));
    const Truth& t = truth[i];
    const PointResult& r = results[i];
    EXPECT_EQ(r.minSurName, t.surface);
    // The probe radius 0.5 is taken off the distance. For example, offset -0.6 on the sphere gives
    // 0.6 − 0.5 = 0.1.
    EXPECT_NEAR(r.gosa, std::abs(t.offset) - 0.5, kAnalyticTol);
    EXPECT_EQ(r.ptName, "PT" + std::to_string(i + 1));
  }
}

// The engine gives every foot point itself: without deviation lines and notes the loop makes
// one element per point, its result point, and nothing besides, not even for a moment.
TEST_F(OcctMatchingTest, TheLoopMakesOnlyTheResultPoints) {
  // With deviation lines and display updates off, the only elements the loop should make are the
  // result points.
  ctx.settings.cGosahojyo = kGosahojyoOff;
  ctx.settings.cDispUpdate = kDispUpdateOff;
  ASSERT_EQ(run.Open(folder.File("exact.xbf"), folder.File("exact-Verolin.xbf")),
            StepResult::Continue);
  ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  const occt::Model& m = host.ModelOf(ctx.model.modelDoc);
  // Counting with nextId rather than live elements also catches elements made and then removed
  // during the loop.
  const std::uint64_t before = m.nextId;
  ASSERT_EQ(matchSurfacePoints(ctx, host, host, host,
                               [this](RunContext&, const PointResult& r) { results.push_back(r); }),
            StepResult::Continue);
  // Ten points, so exactly ten new ids.
  EXPECT_EQ(m.nextId - before, truth.size());
  for (std::size_t i = 0; i < truth.size(); ++i) {
    EXPECT_EQ(results[i].minSurName, truth[i].surface);
  }
}

TEST_F(OcctMatchingTest, SavedResultModelReadsBackWithItsMarks) {
  RunMatching();
  SaveResultModel(ctx, host);

  // A fresh host shares nothing in memory with the run, so only what was written to the file is
  // seen.
  occt::OcctCadHost reader{"Millimeter"};
  const DocumentHandle doc = reader.OpenDocument(ctx.settings.tUpModelName);
  const occt::Model& saved = reader.ModelOf(doc);

  // Finds a point element with the given symbol at p within the analytic tolerance; if several
  // match, the last in id order is returned.
  const auto pointAt = [&](const Vec3& p, int symbol) -> const occt::ElementRecord* {
    const occt::ElementRecord* found = nullptr;
    ForEachElement(saved, [&](const occt::ElementRecord& e) {
      if (e.geometry.type != occt::GeometryType::kPoint || e.pointSymbol != symbol) return;
      if (Vec3Near(ToVec3(e.geometry.point.XYZ()), p, kAnalyticTol)) found = &e;
    });
    return found;
  };
  // Finds a line whose start point lies at the given foot point.
  const auto lineFrom = [&](const Vec3& start) -> const occt::ElementRecord* {
    const occt::ElementRecord* found = nullptr;
    ForEachElement(saved, [&](const occt::ElementRecord& e) {
      if (e.geometry.type != occt::GeometryType::kLine) return;
      if (Vec3Near(ToVec3(e.geometry.point.XYZ()), start, kAnalyticTol)) found = &e;
    });
    return found;
  };

  std::size_t linesAndPoints = 0;
  ForEachElement(saved, [&](const occt::ElementRecord& e) {
    const auto type = e.geometry.type;
    // Point.1 comes from the input model, not from the run, so it is not counted.
    if ((type == occt::GeometryType::kPoint && e.name != "Point.1") ||
        type == occt::GeometryType::kLine) {
      ++linesAndPoints;
    }
  });
  // Result point, deviation line and its end point per point; no foot point, projection or
  // construction line is left.
  EXPECT_EQ(linesAndPoints, 3 * truth.size());

  for (std::size_t i = 0; i < truth.size(); ++i) {
    SCOPED_TRACE("PT" + std::to_string(i + 1));
    const Truth& t = truth[i];
    const PointResult& r = results[i];

    const bool pass = r.judgeClass == JudgeClass::pass;
    // The symbol differs between a passing point and one in any other class.
    const occt::ElementRecord* resultPoint = pointAt(t.point, pass ? 5 : 1);
    ASSERT_NE(resultPoint, nullptr);
    const Rgb pc = PointColour(r.judgeClass);
    EXPECT_EQ(resultPoint->colour, (occt::Rgb{pc.red, pc.green, pc.blue}));

    // The line starts on the surface and runs |gosa| x 10 along the foot-to-point direction,
    // against it when the point is under; a point on its surface uses the outward normal.
    const double sideOfPoint = std::abs(t.offset) < 0.001 ? 1.0 : (t.offset > 0 ? 1.0 : -1.0);
    // For example, PT2 has offset -0.3, so sideOfPoint is -1. If its class is under, side flips to
    // +1.
    const double side = r.judgeClass == JudgeClass::under ? -sideOfPoint : sideOfPoint;
    const Vec3 direction = Scale(t.normal, side);
    // The scale setting of 10 sets the length. For PT1, |0.05| × 10 gives 0.5.
    const double length = std::abs(r.gosa) * 10.0;
    const occt::ElementRecord* line = lineFrom(t.foot);
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->geometry.length, length, kAnalyticTol);
    EXPECT_TRUE(Vec3Near(ToVec3(line->geometry.direction.XYZ()), direction, kAnalyticTol));
    EXPECT_EQ(line->lineType, 1);
    EXPECT_EQ(line->lineWidth, 2);
    // The end point sits at the far end of the line, and it must share the line's colour.
    const occt::ElementRecord* end = pointAt(Add(t.foot, Scale(direction, length)), 7);
    ASSERT_NE(end, nullptr);
    // Uses the same ±0.1 limits as the run settings, so the band matches the one the loop chose.
    const int band = deviationBand(r.gosa, -0.1, 0.1);
    const Rgb lc = DeviationLineColour(band);
    EXPECT_EQ(line->colour, (occt::Rgb{lc.red, lc.green, lc.blue}));
    EXPECT_EQ(end->colour, (occt::Rgb{lc.red, lc.green, lc.blue}));
  }

  ASSERT_EQ(saved.annotations.size(), truth.size());
  std::size_t n = 0;
  // The n-th note is matched to the n-th point, which relies on annotations being visited in
  // creation order.
  for (const auto& [id, note] : saved.annotations) {
    SCOPED_TRACE(note.text);
    EXPECT_EQ(note.text, "PT" + std::to_string(n + 1));
    const Rgb tc = TextColour(results[n].judgeClass);
    EXPECT_EQ(note.colour, (occt::Rgb{tc.red, tc.green, tc.blue}));
    // The note is anchored at the measured point, not at its foot.
    EXPECT_TRUE(Vec3Near(ToVec3(note.anchor.XYZ()), truth[n].point, kAnalyticTol));
    EXPECT_EQ(note.leaders, 1);
    EXPECT_EQ(note.fontName, "Noto Sans CJK JP");
    EXPECT_EQ(note.fontSize, 3.0);
    EXPECT_TRUE(note.inView);
    ++n;
  }
}

}  // namespace
}  // namespace verolin::testing
