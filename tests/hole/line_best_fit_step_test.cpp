#include "hole/line_best_fit_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vector_ops.h"
#include "hole/gather_lines.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

class LineBestFitStepTest : public ModelFixture {
 protected:
  LineBestFitStepTest() {
    RunSettings& s = ctx.settings;
    s.cSyubetu = kHolePosition;
    s.cBestfit = kBestfitOn;
    s.cHoseiMode = kHoseiAccuracy;
    s.limitMin = 0.0;
    s.limitMax = 0.1;
    cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
    cad.AddLine("Line.1", {0, 0, -5}, {0, 0, 1});
    cad.AddLine("Line.2", {20, 0, -5}, {0, 0, 1});
  }
  void Prepare(const std::vector<Vec3>& points) {
    OpenModel();
    ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }
  std::string Log() {
    log.Close();
    return LogText();
  }
};

// Every switch off: nothing moves, yet a new current axis system equal to the frame is made.
TEST_F(LineBestFitStepTest, AllSwitchesOffStillMakesTheAxisSystem) {
  RunSettings& s = ctx.settings;
  s.cTransX = s.cTransY = s.cTransZ = kTransOff;
  s.cRotateX = s.cRotateY = s.cRotateZ = kRotateOff;
  Prepare({{0.05, 0, 1}, {20, 0.03, 2}});
  EXPECT_EQ(lineBestFit(ctx), StepResult::Continue);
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
  EXPECT_EQ(lineBestFit(ctx), StepResult::Continue);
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
  ctx.settings.limitMax = 1.0;
  Prepare({{0.01, 0, 1}});
  EXPECT_EQ(lineBestFit(ctx), StepResult::Continue);
  const std::string text = Log();
  EXPECT_NE(text.find("hoseiFlag=2\r\ntransFlag=1,1,1,1,1,1\r\nAXIS rotation\r\n ALL OK\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("BSETFIT VALUE : ROTATION(ANG)  X=-0.5,Y=0,Z=0\r\n"), std::string::npos);
}

TEST_F(LineBestFitStepTest, AFailureMakingTheAxisSystemPropagates) {
  Prepare({{0.05, 0, 1}});
  cad.failer.FailOn("AddAxisSystem");
  EXPECT_THROW(lineBestFit(ctx), HostError);
}

}  // namespace
}  // namespace verolin::testing
