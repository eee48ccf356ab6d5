#include "bestfit/surface_best_fit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bestfit/fit_measurement.h"
#include "fakes/fake_surfaces.h"
#include "geometry/vector_ops.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

constexpr TransFlag kAll{true, true, true, true, true, true};

// A frame that is neither at the model origin nor along its axes.
AxisFrame TiltedFrame() {
  AxisFrame f;
  const double c = std::cos(0.3), s = std::sin(0.3);
  f.axisVecX = {c, s, 0};
  f.axisVecY = {-s * 0.8, c * 0.8, 0.6};
  f.axisVecZ = {s * 0.6, -c * 0.6, 0.8};
  f.axisOrigin = {12, -7, 3.5};
  return f;
}

TEST(SurfaceFitFrame, PlacesEveryPointWhereTheSearchMovedIt) {
  const AxisFrame base = TiltedFrame();
  const FitParams fits[] = {{0.3, -0.2, 0.15, 0.5, 0.5, 0.5}, {0, 0, 0, 10, 20, 30}, {}};
  const TransFlag flags[] = {kAll, {true, false, true, true, false, true}};
  const Vec3 points[] = {{100, 100, 100}, {-3, 0.5, 7}, {0, 0, 0}};
  for (const FitParams& fit : fits) {
    for (const TransFlag& f : flags) {
      const AxisFrame frame = surfaceFitFrame(base, fit, f);
      for (const Vec3& m : points) {
        const Vec3 placed = globalToLocal(base, localToGlobal(frame, m));
        EXPECT_TRUE(Vec3Near(placed, fitMovePt(fit, f, m), 1e-9));
      }
    }
  }
  // fitFrame's composition would put (100, 100, 100) about 0.02 elsewhere at 0.5 degrees.
  const FitParams half{0, 0, 0, 0.5, 0.5, 0.5};
  const Vec3 viaFitFrame =
      globalToLocal(base, localToGlobal(fitFrame(base, half), {100, 100, 100}));
  Vec3 dir;
  EXPECT_GT(getPtDirVec(viaFitFrame, fitMovePt(half, kAll, {100, 100, 100}), dir).dist, 0.015);
}

class SurfaceBestFitTest : public ModelFixture {
 protected:
  // Three planes and a sphere, every value of the fit constrained; the reference points lie on
  // them, one probe radius out, in the tilted working frame, and are then moved by the inverse
  // of `motion` (so `motion` is the alignment to find).
  void Build(const FitParams& motion, double probe = 0.5) {
    cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
    const AxisFrame frame = TiltedFrame();
    const auto model = [&](const Vec3& local) { return localToGlobal(frame, local); };
    AxisFrame axes = frame;
    axes.axisOrigin = {};
    const auto dir = [&](const Vec3& local) { return localToGlobal(axes, local); };
    cad.AddSurface("Surface.1", Plane(model({0, 0, 0}), dir({0, 0, 1})));
    cad.AddSurface("Surface.2", Plane(model({0, 0, 0}), dir({0, -1, 0})));
    cad.AddSurface("Surface.3", Plane(model({0, 0, 0}), dir({-1, 0, 0})));
    cad.AddSurface("Surface.4", Sphere(model({200, 30, 0}), 25));
    ctx.surfaces = SurfacesNamed(cad, {"Surface.1", "Surface.2", "Surface.3", "Surface.4"});
    OpenModel();
    ctx.workingFrame = frame;  // as if Step 4 had changed the coordinate system
    ctx.settings.probe = probe;
    ctx.settings.limitMin = -0.1;
    ctx.settings.limitMax = 0.1;
    ctx.settings.cBestfit = kBestfitOn;
    ctx.settings.cHoseiMode = kHoseiAccuracy;

    std::vector<Vec3> design;
    for (double x : {20.0, 50.0, 80.0}) {
      for (double y : {15.0, 45.0}) design.push_back({x, y, probe});
    }
    for (double x : {20.0, 60.0}) {
      for (double z : {-20.0, -40.0}) design.push_back({x, -probe, z});
    }
    for (double y : {20.0, 40.0}) {
      for (double z : {-15.0, -35.0}) design.push_back({-probe, y, z});
    }
    for (const Vec3& d :
         {Vec3{0, 0, 1}, Vec3{0.6, 0.8, 0}, Vec3{-0.8, 0, 0.6}, Vec3{0, -0.6, 0.8}}) {
      const double r = 25 + probe;
      design.push_back({200 + r * d.X, 30 + r * d.Y, r * d.Z});
    }
    // m with fitMovePt(motion, m) = design point.
    FitParams rotation = motion;
    rotation.moveX = rotation.moveY = rotation.moveZ = 0;
    const Vec3 ex = fitMovePt(rotation, kAll, {1, 0, 0});
    const Vec3 ey = fitMovePt(rotation, kAll, {0, 1, 0});
    const Vec3 ez = fitMovePt(rotation, kAll, {0, 0, 1});
    ctx.points.ptData.clear();
    for (const Vec3& q : design) {
      const Vec3 d{q.X - motion.moveX, q.Y - motion.moveY, q.Z - motion.moveZ};
      ctx.points.ptData.push_back({dotVec(ex, d), dotVec(ey, d), dotVec(ez, d)});
    }
    ctx.points.ptCnt = static_cast<int>(ctx.points.ptData.size());
    designPoints = design;
  }

  std::vector<std::string> LoggedLines() {
    log.Close();
    std::vector<std::string> lines;
    const std::string text = LogText();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  std::vector<Vec3> designPoints;
};

TEST_F(SurfaceBestFitTest, AppliesTheAlignmentItScoredAndStep7MeasuresThroughIt) {
  Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
  const AxisFrame base = ctx.workingFrame;
  ASSERT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::Continue);

  // The new axis system is current, with its origin point in the set, and is the working frame.
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  const FakeAxisSystem& added = cad.axisSystems()[1];
  EXPECT_TRUE(added.current);
  EXPECT_TRUE(added.inWorkObject);
  EXPECT_TRUE(Vec3Near(added.origin, ctx.workingFrame.axisOrigin, 1e-12));
  EXPECT_TRUE(Vec3Near(added.x, ctx.workingFrame.axisVecX, 1e-15));
  ASSERT_EQ(cad.InSet(FakeKind::Point).size(), 1U);  // nothing else of the measurement is left
  EXPECT_TRUE(cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_EQ(cad.SetContents().size(), cad.InSet(FakeKind::Surface).size() + 1);

  // Every point lands where the alignment the search logged put it (to the log's six decimals)
  // and therefore near its design point.
  const std::vector<std::string> lines = LoggedLines();
  FitParams logged;
  for (const std::string& line : lines) {
    if (line.rfind("BESTFIT VALUE : ROTATION(ANG)  X=", 0) == 0) {
      std::sscanf(line.c_str(), "BESTFIT VALUE : ROTATION(ANG)  X=%lf,Y=%lf,Z=%lf", &logged.rotX,
                  &logged.rotY, &logged.rotZ);
    }
    if (line.rfind("              : TRANSLATION    X=", 0) == 0) {
      std::sscanf(line.c_str(), "              : TRANSLATION    X=%lf,Y=%lf,Z=%lf", &logged.moveX,
                  &logged.moveY, &logged.moveZ);
    }
  }
  for (std::size_t i = 0; i < designPoints.size(); ++i) {
    const Vec3& m = ctx.points.ptData[i];
    const Vec3 placed = globalToLocal(base, localToGlobal(ctx.workingFrame, m));
    EXPECT_TRUE(Vec3Near(placed, fitMovePt(logged, kAll, m), 2e-4)) << i;
  }
  EXPECT_EQ(lines[lines.size() - 4].rfind("axisVecX=", 0), 0U);
  EXPECT_EQ(lines.back().rfind("axisOrigin=", 0), 0U);

  // The report of the fit: what it applied, and how far the points lay from their targets (the
  // foot on the nearest surface, one probe radius out) before and after it. Point 15 of the
  // sphere is nearer the plane z = 0, whose target it takes.
  ASSERT_TRUE(ctx.fit.has_value());
  const FitReport& fit = *ctx.fit;
  EXPECT_EQ(fit.mode, kHoseiAccuracy);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(fit.params.at(k), logged.at(k), 1e-6) << k;
  EXPECT_EQ(fit.pointsUsed, static_cast<int>(designPoints.size()));
  double squares = 0.0, largest = 0.0;
  for (const Vec3& m : ctx.points.ptData) {
    // Signed along each surface's normal; the nearest surface is the least distant.
    Vec3 dir;
    double nearest = m.Z;
    for (const double v : {-m.Y, -m.X, getPtDirVec(m, {200, 30, 0}, dir).dist - 25.0}) {
      if (std::abs(v) < std::abs(nearest)) nearest = v;
    }
    const double d = std::abs(nearest - 0.5);
    squares += d * d;
    largest = std::max(largest, d);
  }
  ASSERT_TRUE(fit.rmsBefore && fit.maxBefore && fit.rmsAfter && fit.maxAfter);
  EXPECT_NEAR(*fit.rmsBefore, std::sqrt(squares / static_cast<double>(designPoints.size())), 1e-9);
  EXPECT_NEAR(*fit.maxBefore, largest, 1e-9);
  EXPECT_LT(*fit.rmsAfter, *fit.rmsBefore);
  EXPECT_LE(*fit.rmsAfter, *fit.maxAfter);
}

TEST_F(SurfaceBestFitTest, CancelYesInTheMiddleOfASweepCreatesNothing) {
  Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
  // Cancel pressed while the first translation sweeps run; answered Yes.
  int texts = 0;
  ui.onProcessEvents = [&](int) {
    if (!ui.progressTexts.empty() &&
        ui.progressTexts.back().find("TRANSRATION") != std::string::npos && ++texts == 1) {
      app.cancelRequest = kCancelOn;
    }
  };
  ui.answers = {MessageAnswer::Yes};
  const std::size_t elementsBefore = cad.AllElements().size();
  EXPECT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::EndRun);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_TRUE(cad.InSet(FakeKind::Point).empty());
  EXPECT_FALSE(cad.pointsMeasured.empty());  // it had measured
  EXPECT_EQ(cad.AllElements().size(), elementsBefore);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Verolin");
  EXPECT_EQ(ui.messages[0].text, "キャンセルが押されました、処理を中断してもよろしいですか？");
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_EQ(lines.back(), "BSETFIT Cancel End");
  EXPECT_NE(lines[lines.size() - 2].find(" =("), std::string::npos);  // after an accepted step
}

TEST_F(SurfaceBestFitTest, CancelNoGoesOn) {
  Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
  app.cancelRequest = kCancelOn;
  ui.answers = {MessageAnswer::No};
  EXPECT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::Continue);
  EXPECT_TRUE(app.cancelRequest.empty());
  EXPECT_EQ(cad.axisSystems().size(), 2U);
}

TEST_F(SurfaceBestFitTest, AllSwitchesOffStillCreatesAnAxisSystemOnTheCurrentFrame) {
  Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
  for (std::string* s : {&ctx.settings.cTransX, &ctx.settings.cTransY, &ctx.settings.cTransZ}) {
    *s = kTransOff;
  }
  for (std::string* s : {&ctx.settings.cRotateX, &ctx.settings.cRotateY, &ctx.settings.cRotateZ}) {
    *s = kRotateOff;
  }
  const AxisFrame base = ctx.workingFrame;
  ASSERT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::Continue);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, base.axisOrigin, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecZ, base.axisVecZ, 1e-15));
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_EQ(cad.InSet(FakeKind::Point).size(), 1U);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "transFlag=0,0,0,0,0,0"), lines.end());
}

// No point reaching a surface: the correction stops the run with its message instead of applying
// a result it could not determine; the failed projections are logged as before.
TEST_F(SurfaceBestFitTest, NoPointReachingASurfaceStopsTheRunAndAddsNothing) {
  cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
  cad.AddSurface("Surface.1", Unreachable());
  ctx.surfaces = SurfacesNamed(cad, {"Surface.1"});
  OpenModel();
  ctx.points.ptData = {{1, 2, 3}, {4, 5, 6}};
  ctx.points.ptCnt = 2;
  ctx.settings.cHoseiMode = kHoseiAccuracy;
  ASSERT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::EndRun);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(),
                      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PT投影(2-2)error"), lines.end());
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_FALSE(ctx.fit.has_value());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Axis");
}

// The plane z = 20 in the absolute frame (material below), nine points lying exactly on it in the
// given frame coordinates, probe 0, band -1..1.
class TopFaceFit : public SurfaceBestFitTest {
 protected:
  void Build(const std::vector<Vec3>& points, const char* mode) {
    cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
    cad.AddSurface("Surface.1", Plane({0, 0, 20}, {0, 0, 1}, 1));
    ctx.surfaces = SurfacesNamed(cad, {"Surface.1"});
    OpenModel();
    ctx.settings.probe = 0.0;
    ctx.settings.limitMin = -1.0;
    ctx.settings.limitMax = 1.0;
    ctx.settings.cBestfit = kBestfitOn;
    ctx.settings.cHoseiMode = mode;
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }
  static std::vector<Vec3> NineOnTheTop() {
    std::vector<Vec3> points;
    for (const double x : {10.0, 50.0, 90.0}) {
      for (const double y : {10.0, 30.0, 50.0}) points.push_back({x, y, 20.0});
    }
    return points;
  }
};

// A fixture run inside another test, its parts reachable.
template <class Fixture>
struct Standalone : Fixture {
  void TestBody() override {}
  using Fixture::app;
  using Fixture::Build;
  using Fixture::cad;
  using Fixture::ctx;
  using Fixture::log;
  using Fixture::LoggedLines;
  using Fixture::LogText;
  using Fixture::ui;
};

// Pass priority: nine points lying exactly on the top face all pass where they are, so nothing
// moves (the search's first step, a turn of -0.5 degrees about X, also keeps them in the band and
// used to be taken, leaving deviations down to -0.437).
TEST_F(TopFaceFit, PassPriorityLeavesPointsThatPassWhereTheyAre) {
  Build(NineOnTheTop(), kHoseiPass);
  const AxisFrame before = ctx.workingFrame;
  ASSERT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::Continue);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, before.axisOrigin, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecX, before.axisVecX, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecY, before.axisVecY, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecZ, before.axisVecZ, 0.0));
  for (const Vec3& p : ctx.points.ptData) EXPECT_EQ(localToGlobal(ctx.workingFrame, p).Z, 20.0);
  // A zero result is applied as every zero result is: an axis system on the current frame.
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  ASSERT_TRUE(ctx.fit.has_value());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ctx.fit->params.at(k), 0.0) << k;
  EXPECT_TRUE(ui.messages.empty());
  const std::string text = (log.Close(), LogText());
  EXPECT_NE(text.find("\r\nhoseiFlag=2\r\ntransFlag=1,1,1,1,1,1\r\n ALL OK\r\n"
                      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000\r\n"
                      "              : TRANSLATION    X=0.000000,Y=0.000000,Z=0.000000\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find(" AXIS rotation1"), std::string::npos);
}

// Too few usable points for the switched-on motions, in every mode: the correction stops the run
// with a message naming what is missing, and nothing is added to the model or reported as a fit.
// Points that reach no surface do not count.
TEST(SurfaceFitPoints, TooFewUsablePointsStopTheRunInEveryMode) {
  const std::string none =
      "軸自動補正に使える点がありません。処理を中断しました。\r参照面に届いた点が 1 "
      "点もありません。";
  const std::string two =
      "軸自動補正に使える点が足りません。処理を中断しました。\r補正する動き (X移動, Y移動, Z移動, "
      "X回転, Y回転, Z回転) には参照面に届いた点が 6 点以上必要ですが、2 点です。";
  const std::string tilts =
      "軸自動補正に使える点が足りません。処理を中断しました。\r補正する動き (Z移動, X回転, Y回転) "
      "には参照面に届いた点が 3 点以上必要ですが、2 点です。";
  struct Case {
    std::vector<Vec3> points;
    bool moveAndTurnAboutZ;  // X, Y moves and the Z turn switched on
    std::string message;
  };
  const Vec3 far{0, 0, 1e6};  // beyond the sentinel of every surface
  const std::vector<Case> cases = {
      {{}, true, none},
      {{far, far}, true, none},
      {{{10, 10, 20.3}, {50, 30, 19.9}, far}, true, two},
      {{{10, 10, 20.3}, {50, 30, 19.9}, far}, false, tilts},
  };
  for (const char* mode : {kHoseiAccuracy, kHoseiPass, kHoseiLeastSquares, kHoseiMinimax}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode) + ", " + std::to_string(c.points.size()) + " points");
      Standalone<TopFaceFit> run;
      run.Build(c.points, mode);
      if (!c.moveAndTurnAboutZ) {
        run.ctx.settings.cTransX = run.ctx.settings.cTransY = kTransOff;
        run.ctx.settings.cRotateZ = kRotateOff;
      }
      const AxisFrame before = run.ctx.workingFrame;
      EXPECT_EQ(surfaceBestFitStep(run.ctx, run.cad, run.cad), StepResult::EndRun);
      EXPECT_EQ(run.cad.axisSystems().size(), 1U);
      EXPECT_TRUE(run.cad.InSet(FakeKind::Point).empty());
      EXPECT_TRUE(Vec3Near(run.ctx.workingFrame.axisVecX, before.axisVecX, 0.0));
      EXPECT_FALSE(run.ctx.fit.has_value());
      ASSERT_EQ(run.ui.messages.size(), 1U);
      EXPECT_EQ(run.ui.messages[0].title, "Axis");
      EXPECT_EQ(run.ui.messages[0].text, c.message);
      run.log.Close();
      const std::string text = run.LogText();
      std::string line = c.message;
      std::replace(line.begin(), line.end(), '\r', ' ');
      EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << text;
      EXPECT_EQ(text.find(" ALL OK"), std::string::npos);
      EXPECT_EQ(text.find("BESTFIT VALUE"), std::string::npos);
    }
  }
}

// As many usable points as switched-on motions are enough: one point and the move along Z.
TEST(SurfaceFitPoints, OnePointIsEnoughForOneMotion) {
  for (const char* mode : {kHoseiAccuracy, kHoseiPass, kHoseiLeastSquares, kHoseiMinimax}) {
    SCOPED_TRACE(mode);
    Standalone<TopFaceFit> run;
    run.Build({{30, 30, 20.25}}, mode);
    run.ctx.settings.limitMin = -0.1;
    run.ctx.settings.limitMax = 0.1;
    RunSettings& s = run.ctx.settings;
    s.cTransX = s.cTransY = kTransOff;
    s.cRotateX = s.cRotateY = s.cRotateZ = kRotateOff;
    EXPECT_EQ(surfaceBestFitStep(run.ctx, run.cad, run.cad), StepResult::Continue);
    EXPECT_EQ(run.cad.axisSystems().size(), 2U);
    EXPECT_TRUE(run.ui.messages.empty());
    // Back onto the face, or into the band at least in pass priority.
    EXPECT_LE(std::abs(localToGlobal(run.ctx.workingFrame, {30, 30, 20.25}).Z - 20.0), 0.1);
  }
}

// Written modes: one more line sets the least-squares optimum's RMS (from the same start, same
// locks, not applied) beside the written result's, both measured against the surfaces; it stands
// between the result lines and the new axis system's. Checked against the analytic planes: the
// points are probe centres on the three planes moved by a known motion, so the optimum is 0.
TEST(SurfaceFitComparison, WrittenModesLogTheLeastSquaresOptimumBesideTheirRms) {
  for (const char* mode : {kHoseiAccuracy, kHoseiPass}) {
    SCOPED_TRACE(mode);
    Standalone<SurfaceBestFitTest> run;
    run.Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
    // The planes' points only: one sphere point lies on the plane z = 0 as well.
    run.ctx.points.ptData.resize(12);
    run.ctx.points.ptCnt = 12;
    run.ctx.settings.cHoseiMode = mode;
    const AxisFrame base = run.ctx.workingFrame;
    ASSERT_EQ(surfaceBestFitStep(run.ctx, run.cad, run.cad), StepResult::Continue);
    const std::vector<std::string> lines = run.LoggedLines();
    std::size_t at = 0;
    for (; at < lines.size(); ++at) {
      if (lines[at].rfind("最小二乗法との比較: ", 0) == 0) break;
    }
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at - 1].rfind("              : TRANSLATION    X=", 0), 0U);
    EXPECT_EQ(lines[at + 1].rfind("axisVecX=", 0), 0U);
    double written = -1, optimum = -1;
    ASSERT_EQ(std::sscanf(lines[at].c_str(),
                          "最小二乗法との比較: 今回の RMS=%lf mm, 最小二乗法の RMS=%lf mm",
                          &written, &optimum),
              2)
        << lines[at];
    EXPECT_NE(lines[at].find(" mm, 最小二乗法の RMS="), std::string::npos);
    // The written result, measured independently: each point placed through the new frame, its
    // signed distance from the nearest surface (out of the material) less the probe radius.
    double squares = 0;
    for (const Vec3& m : run.ctx.points.ptData) {
      const Vec3 p = globalToLocal(base, localToGlobal(run.ctx.workingFrame, m));
      double nearest = p.Z;
      for (const double v : {-p.Y, -p.X}) {
        if (std::abs(v) < std::abs(nearest)) nearest = v;
      }
      squares += (nearest - 0.5) * (nearest - 0.5);
    }
    const double independent = std::sqrt(squares / static_cast<double>(run.ctx.points.ptCnt));
    EXPECT_NEAR(written, independent, 6e-7);
    EXPECT_GT(written, 1e-4);  // the written search stops short of the optimum
    EXPECT_LE(optimum, 1e-6);
    EXPECT_LE(optimum, written);
  }
}

// The comparison's fit is a cancel point: a cancel confirmed there ends the run before anything
// is added to the model.
TEST_F(SurfaceBestFitTest, ACancelConfirmedDuringTheComparisonCreatesNothing) {
  Build({0.2, -0.1, 0.15, 0.05, -0.04, 0.03});
  bool written = false;
  ui.onProcessEvents = [&](int) {
    // The written search has logged its result once the comparison runs.
    if (!written && LogText().find("BESTFIT VALUE") != std::string::npos) {
      written = true;
      app.cancelRequest = kCancelOn;
    }
  };
  ui.answers = {MessageAnswer::Yes};
  EXPECT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::EndRun);
  EXPECT_TRUE(written);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_TRUE(cad.InSet(FakeKind::Point).empty());
  EXPECT_FALSE(ctx.fit.has_value());
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_EQ(lines.back(), "BSETFIT Cancel End");
  EXPECT_EQ(lines[lines.size() - 2].rfind("              : TRANSLATION    X=", 0), 0U);
}

TEST_F(SurfaceBestFitTest, NoProbeRadiusMakesBothTriesEqualAndKeepsTheSecond) {
  Build({0.2, -0.1, 0.15, 0, 0, 0}, 0.0);
  ctx.settings.cRotateX = ctx.settings.cRotateY = ctx.settings.cRotateZ = kRotateOff;
  ASSERT_EQ(surfaceBestFitStep(ctx, cad, cad), StepResult::Continue);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "設計点(反転) 再try"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "設計点　反転前を採用"), lines.end());
}

}  // namespace
}  // namespace verolin::testing
