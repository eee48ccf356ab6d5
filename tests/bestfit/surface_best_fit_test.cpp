#include "bestfit/surface_best_fit.h"

#include <gtest/gtest.h>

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
  ASSERT_EQ(surfaceBestFitStep(ctx), StepResult::Continue);

  // The new axis system is current, with its origin point in the set, and is the working frame.
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  const FakeAxisSystem& added = cad.axisSystems()[1];
  EXPECT_TRUE(added.current);
  EXPECT_TRUE(added.inWorkObject);
  EXPECT_TRUE(Vec3Near(added.origin, ctx.workingFrame.axisOrigin, 1e-12));
  EXPECT_TRUE(Vec3Near(added.x, ctx.workingFrame.axisVecX, 1e-15));
  ASSERT_EQ(cad.InSet(FakeKind::Point).size(), 1U);  // nothing else of the measurement is left
  EXPECT_TRUE(cad.InSet(FakeKind::NormalLine).empty());
  EXPECT_TRUE(cad.InSet(FakeKind::DatumLine).empty());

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
  EXPECT_EQ(surfaceBestFitStep(ctx), StepResult::EndRun);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_TRUE(cad.InSet(FakeKind::Point).empty());
  EXPECT_GT(cad.AllElements().size(), elementsBefore);  // it had measured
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
  EXPECT_EQ(surfaceBestFitStep(ctx), StepResult::Continue);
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
  ASSERT_EQ(surfaceBestFitStep(ctx), StepResult::Continue);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, base.axisOrigin, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecZ, base.axisVecZ, 1e-15));
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_EQ(cad.InSet(FakeKind::Point).size(), 1U);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "transFlag=0,0,0,0,0,0"), lines.end());
}

TEST_F(SurfaceBestFitTest, NoPointReachingASurfaceGivesZerosAndTheRunGoesOn) {
  cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
  cad.AddSurface("Surface.1", Unreachable());
  ctx.surfaces = SurfacesNamed(cad, {"Surface.1"});
  OpenModel();
  ctx.points.ptData = {{1, 2, 3}, {4, 5, 6}};
  ctx.points.ptCnt = 2;
  ctx.settings.cHoseiMode = kHoseiAccuracy;
  ASSERT_EQ(surfaceBestFitStep(ctx), StepResult::Continue);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "BESTFIT VALUE : ROTATION(ANG)  X=0.000000,Y=0.000000,Z=0.000000"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PT投影(2-2)error"), lines.end());
  EXPECT_EQ(cad.axisSystems().size(), 2U);
  // No distance to report.
  ASSERT_TRUE(ctx.fit.has_value());
  EXPECT_EQ(ctx.fit->pointsUsed, 0);
  EXPECT_FALSE(ctx.fit->rmsBefore || ctx.fit->rmsAfter || ctx.fit->maxBefore || ctx.fit->maxAfter);
}

TEST_F(SurfaceBestFitTest, NoProbeRadiusMakesBothTriesEqualAndKeepsTheSecond) {
  Build({0.2, -0.1, 0.15, 0, 0, 0}, 0.0);
  ctx.settings.cRotateX = ctx.settings.cRotateY = ctx.settings.cRotateZ = kRotateOff;
  ASSERT_EQ(surfaceBestFitStep(ctx), StepResult::Continue);
  const std::vector<std::string> lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "設計点(反転) 再try"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "設計点　反転前を採用"), lines.end());
}

}  // namespace
}  // namespace verolin::testing
