#include "bestfit/fit_measurement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fakes/fake_surfaces.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

// Measures the run's points with the run log in a file of its own: the targets and that log.
struct LoggedTargets {
  std::vector<FitTarget> targets;
  std::string log;
};
LoggedTargets MeasureLogged(FakeRun& r, const std::string& fileName) {
  const std::string path = ::testing::TempDir() + fileName;
  r.log.Open(path);
  LoggedTargets out;
  out.targets = prepareFitTargets(r.ctx, r.cad);
  r.log.Close();
  std::ifstream in(path, std::ios::binary);
  out.log.assign(std::istreambuf_iterator<char>(in), {});
  return out;
}

class FitMeasurementTest : public ModelFixture {
 protected:
  // Opens the model with the given surfaces as the run's reference surfaces.
  void Open(const std::vector<std::pair<std::string, SurfaceGeometry>>& surfaces) {
    for (const auto& [name, geometry] : surfaces) {
      ctx.surfaces.push_back({name, cad.AddSurface(name, geometry)});
    }
    OpenModel();
    ctx.settings.probe = 0.5;
  }
  void Points(const std::vector<Vec3>& rows) {
    ctx.points.ptData = rows;
    ctx.points.ptCnt = static_cast<int>(rows.size());
  }
  // The log after the model checks.
  std::vector<std::string> Logged() {
    log.Close();
    std::vector<std::string> lines;
    const std::string text = LogText();
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    if (!lines.empty() && lines.front() == "形状セットの存在チェック") lines.erase(lines.begin());
    return lines;
  }
  // Elements the measurement makes and must remove again.
  std::size_t TemporariesLeft() const {
    std::size_t left = 0;
    for (const FakeElement* e : cad.AllElements()) {
      if (!e->deleted && e->kind != FakeKind::Surface) ++left;
    }
    return left;
  }
};

TEST_F(FitMeasurementTest, TargetsAreInFrameCoordinatesWithTheNormalExpressedInTheFrame) {
  Open({{"Surface.1", Plane({0, 0, 0}, {1, 0, 0})}});
  // Frame X along model Y, frame Y along model -X, origin (10, 0, 0).
  ctx.workingFrame.axisVecX = {0, 1, 0};
  ctx.workingFrame.axisVecY = {-1, 0, 0};
  ctx.workingFrame.axisOrigin = {10, 0, 0};
  Points({{1, 2, 3}});  // model (8, 1, 3): foot (0, 1, 3) on the plane x = 0

  const std::vector<FitTarget> targets = prepareFitTargets(ctx, cad);
  ASSERT_EQ(targets.size(), 1U);
  EXPECT_TRUE(Vec3Near(targets[0].measPt, {1, 2, 3}, 1e-15));
  EXPECT_TRUE(Vec3Near(targets[0].footPt, {1, 10, 3}, 1e-15));
  EXPECT_TRUE(Vec3Near(targets[0].normal, {0, -1, 0}, 1e-15));  // model +X
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {1, 9.5, 3}, 1e-15));
  EXPECT_EQ(TemporariesLeft(), 0U);
  EXPECT_TRUE(Logged().empty());
}

TEST_F(FitMeasurementTest, PointsThatReachNoSurfaceOrNoNormalAreLeftOut) {
  Open({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})},
        {"Surface.2", SurfaceGeometry{Plane({0, 0, 100}, {0, 0, 1}).project, {}}},
        {"Surface.3", Sphere({500, 0, 0}, 10)}});
  // 1: nearest to the sphere; 2: nearest to Surface.2, which has no normal; 3: nearest to the
  // plane z = 0.
  Points({{500, 0, 12}, {0, 0, 99}, {3, 4, 2}});

  const std::vector<FitTarget> targets = prepareFitTargets(ctx, cad);
  ASSERT_EQ(targets.size(), 2U);
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {500, 0, 10.5}, 1e-12));
  EXPECT_TRUE(Vec3Near(targets[1].footPt, {3, 4, 0}, 0.0));
  const std::vector<std::string> logged = Logged();
  ASSERT_EQ(logged.size(), 2U);
  EXPECT_EQ(logged[0], "[getSurfaceNormal] PT2 法線取得error 補正対象外");
  EXPECT_EQ(logged[1].find("\rErrCode : -2147467259"), logged[1].size() - 22);
  EXPECT_EQ(TemporariesLeft(), 0U);
}

TEST_F(FitMeasurementTest, ASurfaceThatCannotBeReferencedIsLoggedOncePerPoint) {
  Open({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})}});
  ctx.surfaces.insert(ctx.surfaces.begin(), SurfacesNamed(cad, {"Surface.404"}).front());
  Points({{1, 1, 1}, {2, 2, 2}});
  EXPECT_EQ(prepareFitTargets(ctx, cad).size(), 2U);
  const std::vector<std::string> expected = {
      "[getNearSurface] Surface Reference(0-2)error",
      "unknown element\rErrCode : -2147467259",
      "[getNearSurface] Surface Reference(0-2)error",
      "unknown element\rErrCode : -2147467259",
  };
  EXPECT_EQ(Logged(), expected);
}

// A surface whose foot could not be found is logged with the line of the stage that failed and
// the error; the point is measured on the others.
TEST_F(FitMeasurementTest, EachFailingStageOfAFootIsLoggedWithItsOwnLine) {
  struct Case {
    const char* failing;
    const char* line;
  };
  const Case cases[] = {
      {"FootSurfaceReference", "[getNearSurface] Surface Reference(0-2)error"},
      {"FootProjection", "PT投影(1)error"},
      {"FootProjectionOptions", "PT投影(2-1)error"},
      {"FootProjectionUpdate", "PT投影(2-2)error"},
      {"FootPartUpdate", "PT投影(2-3)error"},
      {"FootDatumPoint", "PT投影(3)error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.cad.AddSurface("Surface.2", Plane({0, 0, 10}, {0, 0, 1}));
    r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1", "Surface.2"});
    r.Open();
    r.ctx.points.ptData = {{3, 4, 2}};
    r.ctx.points.ptCnt = 1;
    r.ctx.settings.probe = 0.5;
    r.cad.failer.FailOn(c.failing, 1);
    const auto [targets, logged] = MeasureLogged(r, "verolin_fit_failing_stage.log");
    EXPECT_EQ(logged,
              std::string(c.line) + "\r\n" + c.failing + " failed\rErrCode : -2147467259\r\n");
    ASSERT_EQ(targets.size(), 1U);
    EXPECT_TRUE(Vec3Near(targets[0].footPt, {3, 4, 10}, 0.0));
  }
}

// The second point cannot be measured, or its normal cannot be read: it is logged in the lines
// of its stage and left out; the first point is kept.
TEST_F(FitMeasurementTest, APointOrNormalThatCannotBeMeasuredIsLoggedAndLeftOut) {
  struct Case {
    const char* failing;
    std::vector<std::string> lines;
  };
  const std::string error = " failed\rErrCode : -2147467259";
  const Case cases[] = {
      {"FootPoint", {"[getNearSurface] PT2 点作成error", "FootPoint" + error}},
      {"NormalSurfaceReference",
       {"[getNearSurface] Surface Reference(0-2)error", "NormalSurfaceReference" + error,
        "[getSurfaceNormal] PT2 法線取得error 補正対象外"}},
      {"NormalLine", {"[getSurfaceNormal] PT2 法線取得error 補正対象外", "NormalLine" + error}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1"});
    r.Open();
    r.ctx.points.ptData = {{1, 2, 3}, {4, 5, 6}};
    r.ctx.points.ptCnt = 2;
    r.ctx.settings.probe = 0.5;
    r.cad.failer.FailOn(c.failing, 2);
    const auto [targets, logged] = MeasureLogged(r, "verolin_fit_point_or_normal.log");
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\r\n";
    EXPECT_EQ(logged, expected);
    ASSERT_EQ(targets.size(), 1U);
    EXPECT_TRUE(Vec3Near(targets[0].footPt, {1, 2, 0}, 0.0));
    // Measured without a point of its own in the model: nothing but the surface is there.
    EXPECT_EQ(r.cad.AllElements().size(), 1U);
  }
}

TEST_F(FitMeasurementTest, InchPointsCrossTheHostInMillimetres) {
  cad.unitName = "Inch";
  Open({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})}});
  ctx.settings.probe = 0.02;
  Points({{1, 2, 3}});
  const std::vector<FitTarget> targets = prepareFitTargets(ctx, cad);
  ASSERT_EQ(targets.size(), 1U);
  ASSERT_EQ(cad.pointsMeasured.size(), 1U);
  EXPECT_TRUE(Vec3Near(cad.pointsMeasured[0], {25.4, 50.8, 76.2}, 1e-12));
  ASSERT_EQ(cad.normalsAskedAt.size(), 1U);
  EXPECT_TRUE(Vec3Near(cad.normalsAskedAt[0], {25.4, 50.8, 0}, 1e-12));
  EXPECT_TRUE(Vec3Near(targets[0].footPt, {1, 2, 0}, 1e-15));
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {1, 2, 0.02}, 1e-15));
}

// Every stage of measuring one point fails in turn: nothing escapes, nothing is made in the model,
// and a point that could not be measured is named in the log with the failure.
TEST_F(FitMeasurementTest, EveryFailingCallIsCaughtLoggedAndCleanedUp) {
  const auto calls = [] {
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1"});
    r.Open();
    r.ctx.points.ptData = {{3, 4, 5}};
    r.ctx.points.ptCnt = 1;
    const std::size_t start = r.cad.failer.calls().size();
    prepareFitTargets(r.ctx, r.cad);
    return r.CallsFrom(start);
  }();
  const std::vector<std::string> expected = {"FootPoint",
                                             "FootSurfaceReference",
                                             "FootProjection",
                                             "FootProjectionOptions",
                                             "FootProjectionUpdate",
                                             "FootPartUpdate",
                                             "FootNormalRead",
                                             "FootDatumPoint",
                                             "NormalSurfaceReference",
                                             "NormalLine"};
  ASSERT_EQ(calls, expected);
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    SCOPED_TRACE(calls[k - 1] + " #" + std::to_string(k));
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1"});
    r.Open();
    r.ctx.points.ptData = {{3, 4, 5}};
    r.ctx.points.ptCnt = 1;
    r.ctx.settings.probe = 0.5;
    const std::string path = ::testing::TempDir() + "verolin_fit_failing_call.log";
    r.log.Open(path);
    r.cad.failer.FailAtCall(static_cast<int>(r.cad.failer.calls().size() + k));
    std::vector<FitTarget> targets;
    EXPECT_NO_THROW(targets = prepareFitTargets(r.ctx, r.cad));
    r.log.Close();
    std::ifstream in(path, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(in)), {});

    std::size_t left = 0;
    for (const FakeElement* e : r.cad.AllElements()) {
      if (!e->deleted && e->kind != FakeKind::Surface) ++left;
    }
    EXPECT_EQ(left, 0U);
    if (targets.empty()) {
      EXPECT_NE(logged.find("error"), std::string::npos) << "nothing logged";
      EXPECT_NE(logged.find(calls[k - 1] + " failed\rErrCode : -2147467259"), std::string::npos)
          << logged;
    } else {
      EXPECT_TRUE(Vec3Near(targets[0].designPt, {3, 4, 0.5}, 0.0));
    }
  }
}

}  // namespace
}  // namespace verolin::testing
