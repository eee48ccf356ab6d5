/*
 * Checks applyFitResult with the fixture's CAD host: it adds a new current axis system from the
 * fitted frame with its origin point in the set "Verolin", replaces the run's working frame with a
 * normalised one and logs it. An inch run gives the host its origin in millimetres while the frame
 * and the log stay in inches. A failing host call propagates and leaves the axis systems, the
 * frame and the log unchanged. Each test starts with only the absolute axis system and an opened
 * model.
 */
#include "bestfit/apply_fit_result.h"

#include <gtest/gtest.h>

#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

class ApplyFitResultTest : public ModelFixture {
 protected:
  void SetUp() override {
    // With a single existing axis system, the one added by the fit is always at index 1.
    cad.SetAxisSystems({AxisSystem("Absolute Axis System", true)});
    OpenModel();
  }
  // What was logged after the model checks.
  std::string LoggedAfterOpening() {
    log.Close();
    const std::string text = LogText();
    // Opening the model logs this line first, and stripping it leaves only what applyFitResult
    // wrote.
    const std::string opening = "形状セットの存在チェック\r\n";
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return text.rfind(opening, 0) == 0 ? text.substr(opening.size()) : text;
  }
};

// A frame turned 90 degrees about Z with its origin off the model origin.
AxisFrame TurnedFrame() {
  AxisFrame f;
  f.axisVecX = {0, 2, 0};  // not unit length: the working frame is normalised
  f.axisVecY = {-1, 0, 0};
  f.axisVecZ = {0, 0, 1};
  // The origin is off the model origin so that a swapped or dropped origin would show.
  f.axisOrigin = {1.5, -2, 0.25};
  return f;
}

TEST_F(ApplyFitResultTest, NewAxisSystemIsCurrentWithAnOriginPointInTheSet) {
  applyFitResult(ctx, cad, TurnedFrame());

  ASSERT_EQ(cad.axisSystems().size(), 2U);
  const FakeAxisSystem& added = cad.axisSystems()[1];
  EXPECT_TRUE(added.current);
  EXPECT_TRUE(added.inWorkObject);
  EXPECT_FALSE(cad.axisSystems()[0].current);
  EXPECT_EQ(added.originType, 0);
  EXPECT_EQ(added.xAxisType, 1);
  EXPECT_EQ(added.yAxisType, 1);
  EXPECT_EQ(added.zAxisType, 1);
  EXPECT_TRUE(Vec3Near(added.origin, {1.5, -2, 0.25}, 0.0));
  EXPECT_TRUE(Vec3Near(added.x, {0, 2, 0}, 0.0));  // passed on as given
  EXPECT_TRUE(Vec3Near(added.y, {-1, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(added.z, {0, 0, 1}, 0.0));

  // The origin point stays in the set "Verolin".
  const auto points = cad.InSet(FakeKind::Point);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_TRUE(points[0]->computed);
  EXPECT_TRUE(Vec3Near(points[0]->point, {1.5, -2, 0.25}, 0.0));
}

TEST_F(ApplyFitResultTest, WorkingFrameIsReplacedAndLogged) {
  applyFitResult(ctx, cad, TurnedFrame());
  // The given X (0, 2, 0) is normalised to (0, 1, 0) in the working frame.
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecX, {0, 1, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisVecY, {-1, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {1.5, -2, 0.25}, 0.0));
  // X, Y, Z and the origin are each logged on their own line, ending in CR LF.
  EXPECT_EQ(LoggedAfterOpening(),
            "axisVecX=0, 1, 0\r\n"
            "axisVecY=-1, 0, 0\r\n"
            "axisVecZ=0, 0, 1\r\n"
            "axisOrigin=1.5, -2, 0.25\r\n");
}

TEST_F(ApplyFitResultTest, InchRunCreatesTheOriginInMillimetresAndLogsInches) {
  ctx.unitFlag = 2;
  ctx.unitScale = 25.4;
  AxisFrame f;
  f.axisOrigin = {1, 2, -0.5};
  applyFitResult(ctx, cad, f);
  // (1, 2, -0.5) times 25.4 gives (25.4, 50.8, -12.7), which is handed to the host.
  EXPECT_TRUE(Vec3Near(cad.axisSystems().back().origin, {25.4, 50.8, -12.7}, 1e-12));
  // The working frame keeps the run's own unit, inches.
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, {1, 2, -0.5}, 0.0));
  EXPECT_NE(LoggedAfterOpening().find("axisOrigin=1, 2, -0.5\r\n"), std::string::npos);
}

TEST_F(ApplyFitResultTest, AHostFailurePropagatesAndLogsNothing) {
  // Only the creation of the axis system fails.
  cad.failer.FailOn("AddAxisSystem");
  const AxisFrame before = ctx.workingFrame;
  try {
    applyFitResult(ctx, cad, TurnedFrame());
    ADD_FAILURE() << "no failure";
  } catch (const HostError& e) {
    // The engine's own failure, as the run's stop message shows it.
    EXPECT_EQ(e.description(), "AddAxisSystem failed");
    EXPECT_EQ(e.code(), -2147467259L);
  }
  // No axis system is added, the working frame keeps its origin and nothing is logged.
  EXPECT_EQ(cad.axisSystems().size(), 1U);
  EXPECT_TRUE(Vec3Near(ctx.workingFrame.axisOrigin, before.axisOrigin, 0.0));
  EXPECT_EQ(LoggedAfterOpening(), "");
}

}  // namespace
}  // namespace verolin::testing
