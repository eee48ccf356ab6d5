#include "hole/line_best_fit_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/vector_ops.h"
#include "hole/line_fit_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

class LineBestFitStepTest : public LineFitFixture {
 protected:
  LineBestFitStepTest() : LineFitFixture(kHoseiAccuracy, 0.1) {
    cad.AddLine("Line.1", {0, 0, -5}, {0, 0, 1});
    cad.AddLine("Line.2", {20, 0, -5}, {0, 0, 1});
  }
};

// Every switch off: nothing moves, yet a new current axis system equal to the frame is made.
TEST_F(LineBestFitStepTest, AllSwitchesOffStillMakesTheAxisSystem) {
  RunSettings& s = ctx.settings;
  s.cTransX = s.cTransY = s.cTransZ = kTransOff;
  s.cRotateX = s.cRotateY = s.cRotateZ = kRotateOff;
  Prepare({{0.05, 0, 1}, {20, 0.03, 2}});
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_TRUE(cad.axisSystems()[1].current);
  EXPECT_TRUE(Vec3Near(cad.axisSystems()[1].origin, {0, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecX, {1, 0, 0}, 0.0));
  const std::string text = Log();
  EXPECT_NE(text.find("直線ID取得\r\nhoseiFlag=1\r\ntransFlag=0,0,0,0,0,0\r\nAXIS rotation\r\n"
                      "AXIS transration\r\nBSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0\r\n"
                      "              : TRANSLATION    X=0,Y=0,Z=0\r\naxisVecX=1, 0, 0\r\n"
                      "axisVecY=0, 1, 0\r\naxisVecZ=0, 0, 1\r\naxisOrigin=0, 0, 0\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(ui.progressTexts.size(), 57U);
}

// Points measured 0.25 too far along X (a binary fraction, so the steps reach it exactly): the
// new frame's origin moves back by 0.25 and the points then lie on their lines.
TEST_F(LineBestFitStepTest, FoundTranslationBecomesTheWorkingFrame) {
  RunSettings& s = ctx.settings;
  s.cRotateX = s.cRotateY = s.cRotateZ = kRotateOff;
  Prepare({{0.25, 0, 1}, {0.25, 0, 7}, {20.25, 0, 3}});
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {-0.25, 0, 0}, 0.0));
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_TRUE(Vec3Near(cad.axisSystems()[1].origin, {-0.25, 0, 0}, 0.0));
  EXPECT_NE(Log().find("axisOrigin=-0.25, 0, 0\r\n"), std::string::npos);
  for (const Vec3& p : ctx.points.ptData) {
    const Vec3 g = localToGlobal(ctx.workingFrame, p);
    EXPECT_EQ(std::fmod(g.X, 20.0), 0.0);
  }
  // The report: every point 0.25 from its line before, on it after.
  ASSERT_TRUE(ctx.fit.has_value());
  EXPECT_EQ(ctx.fit->mode, ctx.settings.cHoseiMode);
  EXPECT_EQ(ctx.fit->params.moveX, -0.25);
  EXPECT_EQ(ctx.fit->pointsUsed, 3);
  EXPECT_EQ(ctx.fit->rmsBefore, std::optional<double>(0.25));
  EXPECT_EQ(ctx.fit->maxBefore, std::optional<double>(0.25));
  EXPECT_EQ(ctx.fit->rmsAfter, std::optional<double>(0.0));
  EXPECT_EQ(ctx.fit->maxAfter, std::optional<double>(0.0));
}

// Pass priority in a hole-position run comes from the same list as in shape measurement.
TEST_F(LineBestFitStepTest, PassPriorityIsReadFromTheMainWindow) {
  ctx.settings.cHoseiMode = kHoseiPass;
  ctx.settings.limitMin = 0.015;
  ctx.settings.limitMax = 1.0;
  Prepare({{0.01, 0, 7}, {20.02, 0, 3}, {0, 0.5, 1}});  // the first fails unmoved
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  const std::string text = Log();
  EXPECT_NE(text.find("hoseiFlag=2\r\ntransFlag=1,1,1,1,1,1\r\nAXIS rotation\r\n ALL OK\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("BSETFIT VALUE : ROTATION(ANG)  X=-0.5,Y=0,Z=0\r\n"), std::string::npos);
}

// Pass priority: nine points lying exactly on the sample part's three hole axes all pass where
// they are (band 0..0.05), so nothing moves; the search's small tilts used to be taken.
TEST_F(LineBestFitStepTest, PassPriorityLeavesPointsThatPassWhereTheyAre) {
  cad.AddLine("Line.3", {40, 0, -5}, {0, 0, 1});
  ctx.settings.cHoseiMode = kHoseiPass;
  ctx.settings.limitMax = 0.05;
  std::vector<Vec3> points;
  for (const double x : {0.0, 20.0, 40.0}) {
    for (const double z : {3.0, 9.0, 16.0}) points.push_back({x, 0, z});
  }
  Prepare(points);
  const AxisFrame before = ctx.workingFrame;
  ASSERT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, before.axisOrigin, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecX, before.axisVecX, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecY, before.axisVecY, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecZ, before.axisVecZ, 0.0));
  for (const Vec3& p : points) {
    const Vec3 g = localToGlobal(ctx.workingFrame, p);
    EXPECT_EQ(g.Y, 0.0);
    EXPECT_EQ(std::fmod(g.X, 20.0), 0.0);
  }
  ASSERT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_TRUE(ui.progressTexts.empty());
  const std::string text = Log();
  EXPECT_NE(text.find("hoseiFlag=2\r\ntransFlag=1,1,1,1,1,1\r\n ALL OK\r\n"
                      "BSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0\r\n"
                      "              : TRANSLATION    X=0,Y=0,Z=0\r\naxisVecX=1, 0, 0\r\n"),
            std::string::npos)
      << text;
}

// A fixture run inside another test, its parts reachable.
struct StepRun : LineBestFitStepTest {
  void TestBody() override {}
  using LineBestFitStepTest::app;
  using LineBestFitStepTest::cad;
  using LineBestFitStepTest::ctx;
  using LineBestFitStepTest::Log;
  using LineBestFitStepTest::Prepare;
  using LineBestFitStepTest::ui;
};

// Too few usable points for the switched-on motions (two equations a point, square to its
// line), in every mode: the run stops with a message naming what is missing; the point is not
// moved onto its line and nothing is added to the model or reported as a fit.
TEST(LineFitPoints, TooFewUsablePointsStopTheRunInEveryMode) {
  const std::string one =
      "軸自動補正に使える点が足りません。処理を中断しました。\r補正する動き (X移動, Y移動, Z移動, "
      "X回転, Y回転, Z回転) には参照直線に届いた点が 3 点以上必要ですが、1 点です。";
  const std::string none =
      "軸自動補正に使える点がありません。処理を中断しました。\r参照直線に届いた点が 1 "
      "点もありません。";
  struct Case {
    std::vector<Vec3> points;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{{0.08, 0, 1}}, one},
      {{{0.08, 0, 1}, {0, 20000, 0}}, one},
      {{{0, 20000, 0}}, none},
  };
  for (const char* mode : {kHoseiAccuracy, kHoseiPass, kHoseiLeastSquares, kHoseiMinimax}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode) + ", " + std::to_string(c.points.size()) + " points");
      StepRun run;
      run.ctx.settings.cHoseiMode = mode;
      run.ctx.settings.limitMax = 0.05;
      run.Prepare(c.points);
      EXPECT_EQ(lineBestFit(run.ctx, run.cad), StepResult::EndRun);
      EXPECT_EQ(run.cad.axisSystems().size(), 1U);
      EXPECT_TRUE(Vec3Near(run.ctx.workingFrame.axisOrigin, {0, 0, 0}, 0.0));
      EXPECT_FALSE(run.ctx.fit.has_value());
      ASSERT_EQ(run.ui.messages.size(), 1U);
      EXPECT_EQ(run.ui.messages[0].title, "Axis");
      EXPECT_EQ(run.ui.messages[0].text, c.message);
      std::string line = c.message;
      std::replace(line.begin(), line.end(), '\r', ' ');
      const std::string text = run.Log();
      EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << text;
      EXPECT_EQ(text.find("VALUE : ROTATION"), std::string::npos);
    }
  }
}

// One point is enough for the moves across the lines: two equations, two unknowns.
TEST(LineFitPoints, OnePointIsEnoughForTheMovesAcrossItsLine) {
  for (const char* mode : {kHoseiAccuracy, kHoseiPass, kHoseiLeastSquares, kHoseiMinimax}) {
    SCOPED_TRACE(mode);
    StepRun run;
    RunSettings& s = run.ctx.settings;
    s.cHoseiMode = mode;
    s.limitMax = 0.05;
    s.cTransZ = kTransOff;
    s.cRotateX = s.cRotateY = s.cRotateZ = kRotateOff;
    run.Prepare({{0.08, 0, 1}});
    EXPECT_EQ(lineBestFit(run.ctx, run.cad), StepResult::Continue);
    EXPECT_EQ(run.cad.axisSystems().size(), 2U);
    EXPECT_TRUE(run.ui.messages.empty());
    EXPECT_LE(std::abs(localToGlobal(run.ctx.workingFrame, {0.08, 0, 1}).X), 0.05);
  }
}

// Written modes: after the new axis system's lines, one line sets the least-squares optimum's RMS
// (from the same start, same locks, not applied) beside the written result's. Points on the two
// lines moved by 0.1 across them: the optimum is 0; the written result's RMS is checked against
// the distances from the lines computed here.
TEST(LineFitComparison, WrittenModesLogTheLeastSquaresOptimumBesideTheirRms) {
  for (const char* mode : {kHoseiAccuracy, kHoseiPass}) {
    SCOPED_TRACE(mode);
    StepRun run;
    run.ctx.settings.cHoseiMode = mode;
    run.ctx.settings.limitMax = 0.01;
    run.Prepare({{0.1, -0.03, 1}, {0.1, -0.03, 7}, {20.1, -0.03, 3}, {20.1, -0.03, 9}});
    ASSERT_EQ(lineBestFit(run.ctx, run.cad), StepResult::Continue);
    double squares = 0;
    for (const Vec3& p : run.ctx.points.ptData) {
      const Vec3 g = localToGlobal(run.ctx.workingFrame, p);
      const double x = std::abs(g.X) < std::abs(g.X - 20) ? g.X : g.X - 20;
      squares += x * x + g.Y * g.Y;
    }
    const double independent = std::sqrt(squares / 4.0);
    const std::string text = run.Log();
    const std::size_t at = text.find("axisOrigin=");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t next = text.find("\r\n", at) + 2;
    ASSERT_EQ(
        text.compare(next, std::string("最小二乗法との比較: ").size(), "最小二乗法との比較: "), 0)
        << text;
    double written = -1, optimum = -1;
    ASSERT_EQ(std::sscanf(text.c_str() + next,
                          "最小二乗法との比較: 今回の RMS=%lf mm, 最小二乗法の RMS=%lf mm",
                          &written, &optimum),
              2)
        << text;
    EXPECT_NEAR(written, independent, 1e-12);
    EXPECT_GT(written, 1e-4);  // the written search stops short of the optimum
    EXPECT_LE(optimum, 1e-9);
    // Once, and the report is still the written result's.
    EXPECT_EQ(text.find("最小二乗法との比較", next + 1), std::string::npos);
    ASSERT_TRUE(run.ctx.fit.has_value());
    EXPECT_NEAR(*run.ctx.fit->rmsAfter, independent, 1e-12);
  }
}

// The comparison after the written search is a cancel point too: a cancel confirmed there ends
// the run before the new axis system is made.
TEST_F(LineBestFitStepTest, ACancelConfirmedDuringTheComparisonCreatesNothing) {
  Prepare({{0.1, 0, 1}, {0.1, 0, 7}, {20.1, 0, 3}});
  bool written = false;
  ui.onProcessEvents = [&](int) {
    // The written search has logged its result once the comparison runs.
    if (!written && LogText().find("BSETFIT VALUE") != std::string::npos) {
      written = true;
      app.cancelRequest = kCancelOn;
    }
  };
  ui.answers.push_back(MessageAnswer::Yes);
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::EndRun);
  EXPECT_TRUE(written);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_FALSE(ctx.fit.has_value());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Verolin");
  const std::string text = Log();
  EXPECT_NE(text.find("              : TRANSLATION    X="), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - std::string("BSETFIT Cancel End\r\n").size()),
            "BSETFIT Cancel End\r\n");
}

// Cancel pressed while the written search runs, answered Yes: the search ends after its next
// accepted step with no result lines, and nothing is added to the model.
TEST_F(LineBestFitStepTest, ACancelConfirmedDuringTheSearchCreatesNothing) {
  Prepare({{0.1, 0, 1}, {0.1, 0, 7}, {20.1, 0, 3}});
  ui.onProcessEvents = [&](int) {
    if (ui.progressTexts.size() == 1) app.cancelRequest = kCancelOn;
  };
  ui.answers.push_back(MessageAnswer::Yes);
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::EndRun);
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_FALSE(ctx.fit.has_value());
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].text, "キャンセルが押されました、処理を中断してもよろしいですか？");
  const std::string text = Log();
  EXPECT_EQ(text.find("BSETFIT VALUE"), std::string::npos);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines.back(), "BSETFIT Cancel End\r");
  // Right after an accepted step.
  const std::string& accepted = lines[lines.size() - 2];
  EXPECT_EQ(accepted.rfind('(', 0), 0U);
  EXPECT_NE(accepted.find(" =("), std::string::npos);
  EXPECT_EQ(accepted.find("=(XXX)"), std::string::npos);
}

// Answered No, the request is cleared and the search goes on to the same result as without it.
TEST_F(LineBestFitStepTest, ACancelAnsweredNoGoesOn) {
  Prepare({{0.1, 0, 1}, {0.1, 0, 7}, {20.1, 0, 3}});
  app.cancelRequest = kCancelOn;
  ui.answers.push_back(MessageAnswer::No);
  EXPECT_EQ(lineBestFit(ctx, cad), StepResult::Continue);
  EXPECT_TRUE(app.cancelRequest.empty());
  EXPECT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(cad.axisSystems().size(), 2U);
  EXPECT_NE(Log().find("BSETFIT VALUE"), std::string::npos);
}

TEST_F(LineBestFitStepTest, AFailureMakingTheAxisSystemPropagates) {
  Prepare({{0.05, 0, 1}, {20, 0.05, 3}, {0, 0.02, 7}});
  cad.failer.FailOn("AddAxisSystem");
  EXPECT_THROW(lineBestFit(ctx, cad), HostError);
}

}  // namespace
}  // namespace verolin::testing
