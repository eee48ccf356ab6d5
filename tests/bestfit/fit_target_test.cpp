#include "bestfit/fit_target.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/vec3_matchers.h"

namespace verolin {
namespace {

using testing::Vec3Near;

constexpr TransFlag kAll{true, true, true, true, true, true};

// A target whose design point lies `distance` away from the measured point along X.
FitTarget AlongX(double distance) {
  return {{0, 0, 0}, {distance, 0, 0}, {0, 0, 1}, {distance, 0, 0}};
}

TEST(ScoreFit, TheBandCountsDistancesWithBothEndsIncluded) {
  const std::vector<FitTarget> targets = {AlongX(0.05), AlongX(0.1), AlongX(0.11)};
  const FitScore s = scoreFit(targets, FitParams{}, kAll, -0.1, 0.1);
  EXPECT_EQ(s.okPtCnt, 2);
  EXPECT_DOUBLE_EQ(s.diatAll, 0.05 * 0.05 + 0.1 * 0.1 + 0.11 * 0.11);

  // A positive lower limit leaves out a target that is too close.
  EXPECT_EQ(scoreFit({AlongX(0.01)}, FitParams{}, kAll, 0.02, 0.1).okPtCnt, 0);
  EXPECT_EQ(scoreFit({AlongX(0.05)}, FitParams{}, kAll, 0.02, 0.1).okPtCnt, 1);
}

TEST(ScoreFit, NoMovementGivesTheSumOfSquaredDistances) {
  const std::vector<FitTarget> targets = {{{1, 2, 3}, {}, {}, {4, 6, 3}},
                                          {{-1, 0, 0}, {}, {}, {-1, 0, 2}}};
  const FitScore s = scoreFit(targets, FitParams{}, kAll, 0, 100);
  EXPECT_EQ(s.diatAll, 25.0 + 4.0);
  EXPECT_EQ(s.okPtCnt, 2);
  EXPECT_EQ(scoreFit({}, FitParams{}, kAll, 0, 1).diatAll, 0.0);
}

TEST(ScoreFit, MovesPointsAsFitMovePtDoes) {
  const FitParams fit{0.3, -0.2, 0.15, 10, 20, 30};
  const Vec3 m{1, 2, 3};
  // fitMovePt moves (1, 2, 3) by these angles to about (1.067, 2.289, 2.761), then translates.
  const Vec3 moved = fitMovePt(fit, kAll, m);
  EXPECT_TRUE(Vec3Near(moved, {1.067 + 0.3, 2.289 - 0.2, 2.761 + 0.15}, 1e-3));
  // A design point 0.5 beyond the moved point along Z scores 0.25.
  const FitTarget t{m, {}, {}, {moved.X, moved.Y, moved.Z + 0.5}};
  EXPECT_NEAR(scoreFit({t}, fit, kAll, 0, 1).diatAll, 0.25, 1e-14);

  // With rotX switched off a non-zero rotX is ignored, as in fitMovePt.
  const TransFlag noX{true, true, true, false, true, true};
  const Vec3 movedNoX = fitMovePt(fit, noX, m);
  const FitTarget tNoX{m, {}, {}, movedNoX};
  EXPECT_NEAR(scoreFit({tNoX}, fit, noX, 0, 1).diatAll, 0.0, 1e-28);
}

TEST(OrientFitTargets, ReversesNormalsAndMovesDesignPoints) {
  std::vector<FitTarget> targets = {{{0, 0, 5}, {1, 2, 3}, {0, 0.6, 0.8}, {}}};
  orientFitTargets(targets, 1, 0.5);
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {1, 2.3, 3.4}, 1e-15));
  orientFitTargets(targets, -1, 0.5);
  EXPECT_TRUE(Vec3Near(targets[0].normal, {0, -0.6, -0.8}, 0.0));
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {1, 1.7, 2.6}, 1e-15));
  // Without a probe radius the design point is the foot point either way.
  orientFitTargets(targets, -1, 0.0);
  EXPECT_TRUE(Vec3Near(targets[0].designPt, {1, 2, 3}, 0.0));
}

}  // namespace
}  // namespace verolin
