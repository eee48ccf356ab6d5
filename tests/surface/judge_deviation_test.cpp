/*
 * Tests the pure helpers behind surface judgement. surfaceDeviation takes the probe radius off a
 * distance, or gives the 9999.0 sentinel when its first argument is zero. judgeDeviation and
 * deviationBand classify a deviation against a lower and upper limit. expectedPoint moves a foot
 * point one probe radius towards the measured point and returns it in an axis frame's coordinates.
 */
#include "surface/judge_deviation.h"

#include <gtest/gtest.h>

#include "geometry/rigid_transform.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

// With a zero first argument the result is 9999.0 whatever the distance, even when distance equals
// probe radius (1.0, 1.0), so the sentinel never comes from the subtraction.
TEST(SurfaceDeviation, ProbeRadiusIsTakenOffAndNoSurfaceGivesTheSentinel) {
  EXPECT_EQ(surfaceDeviation(1, 1.05, 1.0), 1.05 - 1.0);
  EXPECT_EQ(surfaceDeviation(3, 0.0004, 0.5), 0.0004 - 0.5);
  EXPECT_EQ(surfaceDeviation(0, 9999.0, 1.0), 9999.0);
  EXPECT_EQ(surfaceDeviation(0, 1.0, 1.0), 9999.0);
}

// Bands run 1 far under, 2 near under, 3 pass, 4 near over, 5 far over; only band 3 gets "○".
TEST(JudgeDeviation, LimitsBelongToTheBandAndComparisonsArePlain) {
  struct Case {
    const char* name;
    double gosa, limitMin, limitMax;
    const char* mark;
    JudgeClass judgeClass;
    int band;
  };
  // With limits ±0.1, 0.15 is still near (band 4) and 0.2 is far (band 5). A limit of exactly zero
  // leaves no near band, so 0.001 over a zero upper limit goes straight to band 5.
  const Case cases[] = {
      {"inside", 1.05 - 1.0, -0.1, 0.1, "○", JudgeClass::pass, 3},
      {"upper limit passes", 0.1, -0.1, 0.1, "○", JudgeClass::pass, 3},
      {"lower limit passes", -0.1, -0.1, 0.1, "○", JudgeClass::pass, 3},
      // 1.1 - 1.0 is 0.10000000000000009: over, with no allowance.
      {"rounding above the limit", 1.1 - 1.0, -0.1, 0.1, "×", JudgeClass::over, 4},
      {"near over", 0.12, -0.1, 0.1, "×", JudgeClass::over, 4},
      {"edge of near over", 0.15, -0.1, 0.1, "×", JudgeClass::over, 4},
      {"far over", 0.2, -0.1, 0.1, "×", JudgeClass::over, 5},
      {"near under", -0.12, -0.1, 0.1, "×", JudgeClass::under, 2},
      {"edge of near under", -0.15, -0.1, 0.1, "×", JudgeClass::under, 2},
      {"far under", -0.2, -0.1, 0.1, "×", JudgeClass::under, 1},
      {"zero upper limit has no near band", 0.001, -0.1, 0.0, "×", JudgeClass::over, 5},
      {"zero lower limit has no near band", -0.001, 0.0, 0.1, "×", JudgeClass::under, 1},
      {"positive lower limit", 0.04, 0.05, 0.2, "×", JudgeClass::under, 2},
      {"negative upper limit", -0.04, -0.2, -0.05, "×", JudgeClass::over, 4},
      {"no surface", 9999.0, -0.1, 0.1, "×", JudgeClass::over, 5},
      {"no surface within a huge band", 9999.0, -0.1, 9999.0, "○", JudgeClass::pass, 3},
  };
  // SCOPED_TRACE tags any failure with the case name, because one loop checks every row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Judgement j = judgeDeviation(c.gosa, c.limitMin, c.limitMax);
    EXPECT_EQ(j.mark, c.mark);
    EXPECT_EQ(j.judgeClass, c.judgeClass);
    EXPECT_EQ(deviationBand(c.gosa, c.limitMin, c.limitMax), c.band);
  }
}

TEST(ExpectedPoint, FootPointMovedOneProbeRadiusTowardsThePoint) {
  const AxisFrame identity;
  // Identity frame: foot (0, 0, 10) plus 0.5 along +Z is (0, 0, 10.5), compared exactly.
  EXPECT_TRUE(Vec3Near(expectedPoint({0, 0, 10}, {0, 0, 10.5}, 0.5, identity), {0, 0, 10.5}, 0.0));
  // Measured point on the far side: the expected point follows the measured side.
  EXPECT_TRUE(Vec3Near(expectedPoint({0, 0, 10}, {0, 0, 7}, 2.0, identity), {0, 0, 8}, 0.0));
  // Direction (0.6, 0.8, 0), distance 5: a radius of 5 reaches the point itself.
  EXPECT_TRUE(Vec3Near(expectedPoint({1, 0, 0}, {4, 4, 0}, 5.0, identity), {4, 4, 0}, 1e-15));
}

TEST(ExpectedPoint, CoincidentPointsGiveTheFootPointInFrameCoordinates) {
  // Frame: X along model Y, Y along -X, origin (5, 5, 5).
  AxisFrame frame;
  frame.axisVecX = {0, 1, 0};
  frame.axisVecY = {-1, 0, 0};
  frame.axisVecZ = {0, 0, 1};
  frame.axisOrigin = {5, 5, 5};
  const Vec3 foot{5, 15, 7};
  // A gap of 0.0005 counts as coincident, so the foot (5, 15, 7) is not moved by the radius.
  // Relative to the origin it is (0, 10, 2), which projects onto the frame axes as (10, 0, 2).
  EXPECT_TRUE(Vec3Near(expectedPoint(foot, {5, 15, 7.0005}, 1.0, frame), {10, 0, 2}, 0.0));
}

TEST(ExpectedPoint, ResultIsInTheWorkingFrame) {
  AxisFrame frame;
  frame.axisVecX = {0, 1, 0};
  frame.axisVecY = {-1, 0, 0};
  frame.axisVecZ = {0, 0, 1};
  frame.axisOrigin = {5, 5, 5};
  // Foot (5, 15, 5), point (5, 15, 9): expected (5, 15, 6) in the model, (10, 0, 1) in the frame.
  EXPECT_TRUE(Vec3Near(expectedPoint({5, 15, 5}, {5, 15, 9}, 1.0, frame), {10, 0, 1}, 0.0));
}

}  // namespace
}  // namespace verolin::testing
