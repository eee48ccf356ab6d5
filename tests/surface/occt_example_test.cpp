// Surface gathering and the matching loop on the model engine with the bundled example part and
// its point files, checked against the truth files written beside them.

#include <gtest/gtest.h>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <fstream>
#include <sstream>

#include "fakes/fake_sheet_host.h"
#include "fakes/fake_surfaces.h"
#include "fakes/scripted_ui.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/point_file.h"
#include "run/run_log.h"
#include "surface/find_nearest_surface.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

// Free-form foot points: where Newton's iteration of the engine stops.
constexpr double kFreeFormFootTolMm = 1e-7;
constexpr const char* kFreeFormSurface = "Surface.5";

struct TruthRow {
  int point = 0;
  std::string surface;  // empty: no surface
  double deviation = 0.0;
};

// "point,surface,deviation" rows; lines starting with '#' and the header are skipped.
std::vector<TruthRow> ReadTruth(const std::string& path) {
  std::ifstream in(path);
  std::vector<TruthRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    std::stringstream s(line);
    std::string number, surface, deviation;
    std::getline(s, number, ',');
    std::getline(s, surface, ',');
    std::getline(s, deviation, ',');
    rows.push_back({std::stoi(number), surface, std::stod(deviation)});
  }
  return rows;
}

struct ExampleCase {
  const char* name;
  const char* model;
  const char* points;
  const char* truth;
  const char* lengthUnit;  // the engine's length setting
  double probe;            // run unit
  double unitScale;        // mm per run unit
  // Analytic faces: the truth file gives nine decimals of the run unit.
  double analyticTol;
  // Free-form face: the truth file holds the deviation put in before the coordinates were
  // rounded to six decimals (its own header says so).
  double freeFormTruthTol;
};

const ExampleCase kCases[] = {
    {"millimetre", "verolin-sample.step", "verolin-sample-points.txt",
     "verolin-sample-points-truth.csv", "Millimeter", 0.5, 1.0, 1e-9, 1e-6},
    {"inch", "verolin-sample-inch.step", "verolin-sample-inch-points.txt",
     "verolin-sample-inch-points-truth.csv", "Inch", 0.02, 25.4, 1e-9, 1e-6},
};

std::string ExamplePath(const char* file) {
  return std::string(VEROLIN_EXAMPLES_DIR "/") + file;
}

struct ExampleRun {
  explicit ExampleRun(const ExampleCase& c) : host(c.lengthUnit) {
    RunSettings& s = ctx.settings;
    s.tModelName = ExamplePath(c.model);
    s.tPointFile = ExamplePath(c.points);
    s.probe = c.probe;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.scale = 10.0;
    s.thickness = 2;
    s.cGosahojyo = kGosahojyoOn;
    s.cDispUpdate = kDispUpdateOff;
    s.cKitaiti = kKitaitiOn;
  }

  occt::OcctCadHost host;
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
};

TEST(OcctExample, DeviationsMatchTheTruthFiles) {
  for (const ExampleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ExampleRun run(c);
    RunContext& ctx = run.ctx;
    occt::OcctCadHost& host = run.host;
    int ier = 0;
    getPtData(ctx.settings.tPointFile, ctx.points, ier, run.ui);
    ASSERT_EQ(ier, 0);
    const std::vector<TruthRow> truth = ReadTruth(ExamplePath(c.truth));
    ASSERT_EQ(static_cast<int>(truth.size()), ctx.points.ptCnt);

    AttachCad(host);
    ASSERT_EQ(OpenInspectionModel(ctx, host, host), StepResult::Continue);
    EXPECT_EQ(ctx.unitScale, c.unitScale);
    ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
    // The hidden bottom face takes no part.
    EXPECT_EQ(NamesOf(ctx.surfaces),
              (std::vector<std::string>{"Surface.1", "Surface.2", "Surface.3", "Surface.4",
                                        "Surface.5", "ｻｰﾌｪｽ.6"}));
    std::vector<PointResult> results;
    ASSERT_EQ(matchSurfacePoints(ctx, host, host, host,
                                 [&](RunContext&, const PointResult& r) { results.push_back(r); }),
              StepResult::Continue);
    ASSERT_EQ(results.size(), truth.size());

    for (std::size_t i = 0; i < truth.size(); ++i) {
      const TruthRow& t = truth[i];
      SCOPED_TRACE("point " + std::to_string(t.point) + " on " + t.surface);
      EXPECT_EQ(results[i].pointNumber, t.point);
      EXPECT_EQ(results[i].minSurName, t.surface);
      const double tol = t.surface == kFreeFormSurface ? c.freeFormTruthTol : c.analyticTol;
      EXPECT_NEAR(results[i].gosa, t.deviation, tol);
      EXPECT_EQ(results[i].expectedPoint.has_value(), !t.surface.empty());
    }
  }
}

// On the free-form face the truth file is only as exact as the rounded coordinates, so the foot
// points themselves are checked: on the surface, and reached along its normal.
TEST(OcctExample, FreeFormFootPointsLieOnTheSurfaceAlongItsNormal) {
  for (const ExampleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ExampleRun run(c);
    RunContext& ctx = run.ctx;
    occt::OcctCadHost& host = run.host;
    int ier = 0;
    getPtData(ctx.settings.tPointFile, ctx.points, ier, run.ui);
    ASSERT_EQ(ier, 0);
    const std::vector<TruthRow> truth = ReadTruth(ExamplePath(c.truth));
    AttachCad(host);
    ASSERT_EQ(OpenInspectionModel(ctx, host, host), StepResult::Continue);
    ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);

    const occt::Model& model = run.host.ModelOf(ctx.model.modelDoc);
    const occt::ElementRecord* freeForm =
        model.Find(occt::FindElementByName(model, kFreeFormSurface));
    ASSERT_NE(freeForm, nullptr);
    // STEP wraps the face in a compound.
    TopExp_Explorer faces(freeForm->geometry.shape, TopAbs_FACE);
    ASSERT_TRUE(faces.More());
    const TopoDS_Face face = TopoDS::Face(faces.Current());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);

    int checked = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
      if (truth[i].surface != kFreeFormSurface) continue;
      SCOPED_TRACE("point " + std::to_string(truth[i].point));
      const Vec3 p = ctx.points.ptData[i];  // identity working frame
      const double s = ctx.unitScale;
      const NearestSurface n = findNearestSurface(run.host, p, ctx.surfaces, ctx.unitFlag);
      ASSERT_EQ(n.minSurName, kFreeFormSurface);

      const gp_Pnt footMm(n.zahyouSvMin.X * s, n.zahyouSvMin.Y * s, n.zahyouSvMin.Z * s);
      const gp_Pnt pointMm(p.X * s, p.Y * s, p.Z * s);
      GeomAPI_ProjectPointOnSurf onSurface(footMm, surface);
      ASSERT_GE(onSurface.NbPoints(), 1);
      EXPECT_LT(onSurface.LowerDistance(), kFreeFormFootTolMm);
      double u = 0.0, v = 0.0;
      onSurface.LowerDistanceParameters(u, v);
      GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
      ASSERT_TRUE(props.IsNormalDefined());
      const gp_Vec normal(props.Normal());
      const gp_Vec toPoint(footMm, pointMm);
      const gp_Vec lateral = toPoint - normal * toPoint.Dot(normal);
      EXPECT_LT(lateral.Magnitude(), kFreeFormFootTolMm);
      EXPECT_NEAR(n.minDist * s, toPoint.Magnitude(), kFreeFormFootTolMm);
      ++checked;
    }
    EXPECT_EQ(checked, 5);
  }
}

}  // namespace
}  // namespace verolin::testing
