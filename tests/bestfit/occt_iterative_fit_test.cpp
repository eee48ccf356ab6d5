// The iterative corrections end to end on the model engine: probe centres on the sample part's
// faces, moved by a known rigid motion, must be placed back where they were by the axis system
// the run adds. Also prints the written search's result beside the least-squares one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "analytic_surfaces.h"
#include "bestfit/surface_best_fit.h"
#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "geometry/vector_ops.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/fit_report.h"
#include "run/point_file.h"
#include "run/run_log.h"

namespace verolin::testing {
namespace {

constexpr double kProbe = 0.5;

// The sample part's analytic faces (see examples/README.md), the dome as a whole sphere: the
// points below lie on its upper half only.
std::vector<AnalyticSurface> SamplePart() {
  return {Plane({0, 0, 20}, {1, 0, 0}, {0, 1, 0}, 100, 60),
          Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 100, 20),
          Cylinder({150, 30, 0}, {0, 0, 1}, {1, 0, 0}, 15, 40), Sphere({230, 30, 0}, 25),
          Plane({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 20, 60)};
}

// Probe centres 0.5 mm out of the top, front and left faces, the boss and the dome, away from
// the faces' edges by more than the largest motion moves them.
std::vector<Vec3> SampleTruth() {
  std::vector<Vec3> points;
  const auto add = [&](const Vec3& foot, const Vec3& normal) {
    points.push_back(Add(foot, Scale(normal, kProbe)));
  };
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      add({15 + 23.0 * i, 12 + 17.0 * j, 20}, {0, 0, 1});
      add({15 + 23.0 * i, 0, 8 + 2.0 * j}, {0, -1, 0});
      add({0, 12 + 12.0 * i, 8 + 2.0 * j}, {-1, 0, 0});
      const double a = 0.5 * i + 2.1 * j;
      add({150 + 15 * std::cos(a), 30 + 15 * std::sin(a), 10 + 6.0 * j},
          {std::cos(a), std::sin(a), 0});
      const double lat = 0.3 + 0.3 * j, lon = 1.6 * i + 0.4 * j;
      const Vec3 n{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
      add(Add({230, 30, 0}, Scale(n, 25)), n);
    }
  }
  return points;
}

struct Motion {
  double degrees;
  double millimetres;
  Vec3 operator()(const Vec3& p) const {
    const Vec3 axis = Scale(Vec3{1, 2, 3}, 1 / std::sqrt(14.0));
    const Vec3 through{100, 30, 10};
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const Vec3 d = Sub(p, through);
    const Vec3 r =
        Add(Add(Scale(d, c), Scale(Cross(axis, d), s)), Scale(axis, Dot(axis, d) * (1 - c)));
    const double m = millimetres / std::sqrt(3.0);
    return Add(Add(r, through), {m, -m, m});
  }
};

struct SampleRun {
  explicit SampleRun(const char* mode, const std::vector<Vec3>& measured) : host("Millimeter") {
    RunSettings& s = ctx.settings;
    s.tModelName = VEROLIN_EXAMPLES_DIR "/verolin-sample.step";
    s.probe = kProbe;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.cHoseiMode = mode;
    s.cBestfit = kBestfitOn;
    ctx.points.ptData = measured;
    ctx.points.ptCnt = static_cast<int>(measured.size());
    static int runs = 0;
    logPath = ::testing::TempDir() + "verolin-iterative-fit-" + std::to_string(getpid()) + "-" +
              std::to_string(++runs) + ".log";
    log.Open(logPath);
    AttachCad(host);
    EXPECT_EQ(OpenInspectionModel(ctx, host, host), StepResult::Continue);
    EXPECT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  }
  std::string LogText() {
    log.Close();
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  occt::OcctCadHost host;
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
  std::string logPath;
};

struct Placement {
  double rms = 0;        // of the deviations from the analytic faces
  double largest = 0;    // largest |deviation|
  double poseError = 0;  // largest distance of a placed point from its true place
};

Placement Place(const AxisFrame& frame, const std::vector<Vec3>& measured,
                const std::vector<Vec3>& truth) {
  const std::vector<AnalyticSurface> part = SamplePart();
  Placement p;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    const Vec3 g = localToGlobal(frame, measured[i]);
    const auto n = Nearest(part, g);
    const double d = n ? n->second.signedDistance - kProbe : 9999.0;
    p.rms += d * d;
    p.largest = std::max(p.largest, std::abs(d));
    p.poseError = std::max(p.poseError, Norm(Sub(g, truth[i])));
  }
  p.rms = std::sqrt(p.rms / static_cast<double>(measured.size()));
  return p;
}

struct MotionSize {
  double degrees, millimetres;
};

class OcctIterativeFit : public ::testing::TestWithParam<MotionSize> {};

TEST_P(OcctIterativeFit, TheAddedAxisSystemPlacesEveryPointBack) {
  const std::vector<Vec3> truth = SampleTruth();
  std::vector<Vec3> measured;
  const Motion motion{GetParam().degrees, GetParam().millimetres};
  for (const Vec3& q : truth) measured.push_back(motion(q));

  SampleRun ls(kHoseiLeastSquares, measured);
  const Placement before = Place(ls.ctx.workingFrame, measured, truth);
  ASSERT_EQ(surfaceBestFitStep(ls.ctx, ls.host, ls.host), StepResult::Continue);
  const Placement after = Place(ls.ctx.workingFrame, measured, truth);
  const std::string text = ls.LogText();
  EXPECT_NE(text.find("hoseiFlag=3"), std::string::npos);
  EXPECT_NE(text.find("transFlag=1,1,1,1,1,1"), std::string::npos);
  EXPECT_NE(text.find("LSQ 収束"), std::string::npos);
  EXPECT_NE(text.find("BESTFIT VALUE : ROTATION(ANG)"), std::string::npos);
  EXPECT_NE(text.find("axisOrigin="), std::string::npos);
  EXPECT_LT(after.poseError, 1e-6);
  EXPECT_LT(after.rms, 1e-8);
  // The report the console and the results window show: every point, and its deviations from
  // the faces before and after, as the analytic part gives them.
  ASSERT_TRUE(ls.ctx.fit.has_value());
  const FitReport& report = *ls.ctx.fit;
  EXPECT_EQ(report.pointsUsed, static_cast<int>(measured.size()));
  ASSERT_TRUE(report.rmsBefore && report.maxBefore && report.rmsAfter && report.maxAfter);
  // Moved 2 mm, some points lie nearer faces the analytic part leaves out (the free-form pad).
  if (GetParam().millimetres < 1) {
    EXPECT_NEAR(*report.rmsBefore, before.rms, 1e-6);
    EXPECT_NEAR(*report.maxBefore, before.largest, 1e-6);
  }
  EXPECT_LT(*report.rmsAfter, 1e-8);
  EXPECT_LT(*report.maxAfter, 1e-6);

  SampleRun written(kHoseiAccuracy, measured);
  ASSERT_EQ(surfaceBestFitStep(written.ctx, written.host, written.host), StepResult::Continue);
  const Placement search = Place(written.ctx.workingFrame, measured, truth);
  std::printf(
      "%g deg / %g mm, %zu points: RMS before %.4g mm; 精度優先 RMS %.4g mm, pose error %.4g mm; "
      "最小二乗法 RMS %.3g mm, pose error %.3g mm\n",
      GetParam().degrees, GetParam().millimetres, measured.size(), before.rms, search.rms,
      search.poseError, after.rms, after.poseError);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OcctIterativeFit,
                         ::testing::Values(MotionSize{0.01, 0.02}, MotionSize{0.2, 0.3},
                                           MotionSize{2.0, 2.0}));

// Minimax on the engine: never worse than least squares, and the run logs its iterations.
TEST(OcctIterativeFit, MinimaxWidensTheMarginOfTheLeastSquaresPose) {
  std::vector<Vec3> truth = SampleTruth();
  // Deviations of up to 0.04 mm so that the band distance has something to balance.
  for (std::size_t i = 0; i < truth.size(); ++i) {
    truth[i].Z += 0.04 * std::sin(1.7 * static_cast<double>(i));
  }
  std::vector<Vec3> measured;
  for (const Vec3& q : truth) measured.push_back(Motion{0.2, 0.3}(q));
  SampleRun ls(kHoseiLeastSquares, measured);
  ASSERT_EQ(surfaceBestFitStep(ls.ctx, ls.host, ls.host), StepResult::Continue);
  SampleRun mm(kHoseiMinimax, measured);
  ASSERT_EQ(surfaceBestFitStep(mm.ctx, mm.host, mm.host), StepResult::Continue);
  const auto largestBand = [&](const AxisFrame& frame) {
    double largest = 0;
    for (const Vec3& m : measured) {
      const auto n = Nearest(SamplePart(), localToGlobal(frame, m));
      largest = std::max(largest, std::abs(n->second.signedDistance - kProbe) / 0.1);
    }
    return largest;
  };
  const double lsBand = largestBand(ls.ctx.workingFrame);
  const double mmBand = largestBand(mm.ctx.workingFrame);
  EXPECT_LT(mmBand, lsBand);
  // Its report starts where the points lay before any fit and ends at its own result.
  ASSERT_TRUE(ls.ctx.fit && mm.ctx.fit && mm.ctx.fit->maxBefore && mm.ctx.fit->maxAfter);
  EXPECT_EQ(mm.ctx.fit->pointsUsed, static_cast<int>(measured.size()));
  EXPECT_EQ(mm.ctx.fit->rmsBefore, ls.ctx.fit->rmsBefore);
  EXPECT_EQ(mm.ctx.fit->maxBefore, ls.ctx.fit->maxBefore);
  EXPECT_NEAR(*mm.ctx.fit->maxAfter, mmBand * 0.1, 1e-6);
  const std::string text = mm.LogText();
  EXPECT_NE(text.find("hoseiFlag=4"), std::string::npos);
  EXPECT_NE(text.find("MINIMAX 反復 1:"), std::string::npos);
  EXPECT_NE(text.find("MINIMAX 収束"), std::string::npos);
  std::printf("largest band distance: least squares %.6f, minimax %.6f\n", lsBand, mmBand);
}

// The bundled example with a motion of about 2 degrees and 2 mm and no deviations: the least
// squares puts every point where its truth file says, at deviation 0.
TEST(OcctIterativeFit, TheLargeMotionExampleComesBackToItsTruth) {
  ScriptedUi reader;
  MeasuredPoints points;
  int ier = 0;
  getPtData(VEROLIN_EXAMPLES_DIR "/verolin-sample-bestfit-large-points.txt", points, ier, reader);
  ASSERT_EQ(ier, 0);
  std::ifstream truthFile(VEROLIN_EXAMPLES_DIR "/verolin-sample-bestfit-large-truth.csv");
  std::vector<Vec3> truth;
  for (std::string line; std::getline(truthFile, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    std::stringstream row(line);
    std::string number, surface, x, y, z;
    std::getline(row, number, ',');
    std::getline(row, surface, ',');
    std::getline(row, x, ',');
    std::getline(row, y, ',');
    std::getline(row, z, ',');
    truth.push_back({std::stod(x), std::stod(y), std::stod(z)});
  }
  ASSERT_EQ(truth.size(), points.ptData.size());
  SampleRun run(kHoseiLeastSquares, points.ptData);
  const Placement before = Place(run.ctx.workingFrame, points.ptData, truth);
  ASSERT_EQ(surfaceBestFitStep(run.ctx, run.host, run.host), StepResult::Continue);
  const Placement after = Place(run.ctx.workingFrame, points.ptData, truth);
  // The written points are rounded to six decimals.
  EXPECT_LT(after.poseError, 5e-6);
  EXPECT_LT(after.rms, 1e-6);
  std::printf("large example, %zu points: RMS %.4g -> %.3g mm, pose error %.4g -> %.3g mm\n",
              truth.size(), before.rms, after.rms, before.poseError, after.poseError);
}

}  // namespace
}  // namespace verolin::testing
