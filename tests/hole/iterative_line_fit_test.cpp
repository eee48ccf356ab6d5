// The iterative corrections of a hole-position run over the fake CAD host: the nearest line is
// chosen again at every step and the result is applied through fitFrame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "geometry/vector_ops.h"
#include "hole/line_best_fit_step.h"
#include "hole/line_fit_fixture.h"
#include "hole/reference_lines.h"
#include "run/point_file.h"

namespace verolin::testing {
namespace {

class IterativeLineFitTest : public LineFitFixture {
 protected:
  IterativeLineFitTest() : LineFitFixture(kHoseiLeastSquares, 0.05) {
    // The sample part's three hole axes.
    for (const double x : {25.0, 50.0, 75.0}) {
      cad.AddLine("Line." + std::to_string(static_cast<int>(x) / 25), {x, 30, 0}, {0, 0, 1});
    }
  }
  // Points on the axes, at several depths.
  static std::vector<Vec3> OnTheAxes() {
    std::vector<Vec3> points;
    for (const double x : {25.0, 50.0, 75.0}) {
      for (const double z : {3.0, 9.0, 16.0}) points.push_back({x, 30, z});
    }
    return points;
  }
  // The RMS distance of the points placed through the working frame from their nearest lines.
  double Rms() const {
    std::vector<Line3> lines;
    for (const ReferenceLine& l : ctx.lines) lines.push_back(lineInRunUnit(l, 1.0));
    double sum = 0;
    for (const Vec3& p : ctx.points.ptData) {
      sum += std::pow(nearestLineDist(localToGlobal(ctx.workingFrame, p), lines), 2);
    }
    return std::sqrt(sum / static_cast<double>(ctx.points.ptData.size()));
  }
  // The largest distance of a point placed through the working frame from its nearest line.
  double LargestDistance() const {
    std::vector<Line3> lines;
    for (const ReferenceLine& l : ctx.lines) lines.push_back(lineInRunUnit(l, 1.0));
    double largest = 0;
    for (const Vec3& p : ctx.points.ptData) {
      largest = std::max(largest, nearestLineDist(localToGlobal(ctx.workingFrame, p), lines));
    }
    return largest;
  }
};

// A pure move of 0.1 mm comes back as a pure move: no rotation is invented, and the move along
// the axes, which the points cannot fix, is named and held at zero.
TEST_F(IterativeLineFitTest, APureMoveComesBackWithoutRotation) {
  std::vector<Vec3> points = OnTheAxes();
  for (Vec3& p : points) p = {p.X + 0.1, p.Y - 0.05, p.Z + 0.02};
  Prepare(points);
  ASSERT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  const AxisFrame& f = ctx.workingFrame;
  EXPECT_NEAR(f.axisOrigin.X, -0.1, 1e-12);
  EXPECT_NEAR(f.axisOrigin.Y, 0.05, 1e-12);
  EXPECT_EQ(f.axisOrigin.Z, 0.0);
  EXPECT_NEAR(f.axisVecX.X, 1.0, 1e-15);
  EXPECT_NEAR(f.axisVecX.Y, 0.0, 1e-13);
  EXPECT_NEAR(f.axisVecY.Z, 0.0, 1e-13);
  EXPECT_NEAR(f.axisVecZ.X, 0.0, 1e-13);
  EXPECT_LT(LargestDistance(), 1e-12);
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  const std::string text = Log();
  EXPECT_NE(text.find("hoseiFlag=3\r\ntransFlag=1,1,1,1,1,1\r\nLSQ 反復 0: RMS="),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("LSQ 点群で決まらない動き (0 に固定): Z移動\r\n"), std::string::npos);
  EXPECT_NE(text.find("BSETFIT VALUE : ROTATION(ANG)  X="), std::string::npos);
  EXPECT_NE(text.find("axisOrigin="), std::string::npos);
}

// One run of the step in the given mode; its largest band distance (band 0 .. 0.05).
struct OneRun : IterativeLineFitTest {
  void TestBody() override {}
  double Band(const char* mode, const std::vector<Vec3>& points) {
    ctx.settings.cHoseiMode = mode;
    Prepare(points);
    EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
    return std::abs(LargestDistance() - 0.025) / 0.025;
  }
  std::pair<double, double> RmsAndLargest(const char* mode, const std::vector<Vec3>& points) {
    ctx.settings.cHoseiMode = mode;
    Prepare(points);
    EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
    return {Rms(), LargestDistance()};
  }
};

struct HoleMotion {
  double degrees, millimetres;
};

class IterativeLineFitSizes : public IterativeLineFitTest,
                              public ::testing::WithParamInterface<HoleMotion> {};

// Moved by a rotation about a slanted axis and a move: every point comes back onto its axis,
// and to its true place but for one shift along the axes shared by all.
TEST_P(IterativeLineFitSizes, EveryPointReturnsToItsAxis) {
  const std::vector<Vec3> truth = OnTheAxes();
  const double a = GetParam().degrees * M_PI / 180.0, m = GetParam().millimetres / std::sqrt(3.0);
  const Vec3 k{1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)};
  std::vector<Vec3> measured;
  for (const Vec3& q : truth) {
    const Vec3 d{q.X - 50, q.Y - 30, q.Z - 10};
    const double kd = dotVec(k, d), c = std::cos(a), s = std::sin(a);
    const Vec3 kxd{k.Y * d.Z - k.Z * d.Y, k.Z * d.X - k.X * d.Z, k.X * d.Y - k.Y * d.X};
    measured.push_back({50 + d.X * c + kxd.X * s + k.X * kd * (1 - c) + m,
                        30 + d.Y * c + kxd.Y * s + k.Y * kd * (1 - c) - m,
                        10 + d.Z * c + kxd.Z * s + k.Z * kd * (1 - c) + m});
  }
  Prepare(measured);
  const double before = Rms();
  ASSERT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  EXPECT_LT(LargestDistance(), 1e-9);
  OneRun written;
  const std::pair<double, double> search = written.RmsAndLargest(kHoseiAccuracy, measured);
  std::printf(
      "holes %g deg / %g mm: RMS before %.4g mm; 精度優先 RMS %.4g mm, largest %.4g mm; 最小二乗法 "
      "RMS %.3g mm, largest %.3g mm\n",
      GetParam().degrees, GetParam().millimetres, before, search.first, search.second, Rms(),
      LargestDistance());
  const double shift = localToGlobal(ctx.workingFrame, measured[0]).Z - truth[0].Z;
  for (std::size_t i = 0; i < truth.size(); ++i) {
    const Vec3 g = localToGlobal(ctx.workingFrame, measured[i]);
    EXPECT_NEAR(g.X, truth[i].X, 1e-6);
    EXPECT_NEAR(g.Y, truth[i].Y, 1e-6);
    EXPECT_NEAR(g.Z - truth[i].Z, shift, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, IterativeLineFitSizes,
                         ::testing::Values(HoleMotion{0.01, 0.02}, HoleMotion{0.2, 0.3},
                                           HoleMotion{2.0, 2.0}));

// Minimax against least squares on the same points: one point off its axis by 0.08 pulls the
// least-squares pose; minimax centres the largest distances in the band 0 .. 0.05.
TEST(IterativeLineFit, MinimaxNarrowsTheLargestBandDistance) {
  std::vector<Vec3> points;
  for (const double x : {25.0, 50.0, 75.0}) {
    for (const double z : {3.0, 9.0, 16.0}) points.push_back({x, 30, z});
  }
  points[0].X += 0.08;
  points[4].Y += 0.03;
  points[8].X -= 0.02;
  const double ls = OneRun().Band(kHoseiLeastSquares, points);
  EXPECT_LT(OneRun().Band(kHoseiMinimax, points), ls);
}

// No point near any line: the correction stops the run with a message and adds no axis system.
TEST_F(IterativeLineFitTest, NoUsablePointAddsNoAxisSystem) {
  Prepare({{20000, 0, 0}});
  ASSERT_EQ(lineBestFit(ctx, cad), StepResult::EndRun);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Axis");
  EXPECT_EQ(ui.messages[0].text,
            "軸自動補正に使える点がありません。処理を中断しました。\r参照直線に届いた点が 1 "
            "点もありません。");
  EXPECT_NE(Log().find("LSQ 補正対象外 PT1: 直線が見つかりません"), std::string::npos);
}

// A confirmed cancel inside the fit ends the run; nothing is added.
TEST_F(IterativeLineFitTest, AConfirmedCancelEndsTheRun) {
  Prepare(OnTheAxes());
  app.cancelRequest = "ON";
  ui.answers.push_back(MessageAnswer::Yes);
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::EndRun);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_NE(Log().find("BSETFIT Cancel End"), std::string::npos);
}

// The bundled example moved by about 2 degrees and 2 mm: least squares ends no worse than the
// pose its truth file describes (the points lie off their axes, so that pose is not the optimum)
// and better than the written search.
TEST(IterativeLineFit, TheLargeMotionExampleEndsAtLeastAsCloseAsItsTruth) {
  ScriptedUi reader;
  MeasuredPoints points;
  int ier = 0;
  getPtData(VEROLIN_EXAMPLES_DIR "/verolin-sample-holes-large.txt", points, ier, reader);
  ASSERT_EQ(ier, 0);
  std::ifstream truthFile(VEROLIN_EXAMPLES_DIR "/verolin-sample-holes-large-truth.csv");
  double truthSquares = 0;
  int rows = 0;
  for (std::string line; std::getline(truthFile, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("point,", 0) == 0) continue;
    std::stringstream row(line);
    std::string number, name, distance;
    std::getline(row, number, ',');
    std::getline(row, name, ',');
    std::getline(row, distance, ',');
    truthSquares += std::pow(std::stod(distance), 2);
    ++rows;
  }
  ASSERT_EQ(rows, points.ptCnt);
  const double truthRms = std::sqrt(truthSquares / rows);
  const auto [lsRms, lsLargest] = OneRun().RmsAndLargest(kHoseiLeastSquares, points.ptData);
  const auto [searchRms, searchLargest] = OneRun().RmsAndLargest(kHoseiAccuracy, points.ptData);
  EXPECT_LE(lsRms, truthRms * (1 + 1e-9));
  EXPECT_LT(lsRms, searchRms);
  std::printf("large hole example: RMS truth %.6f, 精度優先 %.6f, 最小二乗法 %.6f mm\n", truthRms,
              searchRms, lsRms);
}

}  // namespace
}  // namespace verolin::testing
