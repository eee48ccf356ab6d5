#include "bestfit/fit_point_need.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

// A surface point gives one equation, a line point two; one point at least in any case.
TEST(PointsNeeded, EquationsCoverTheSwitchedOnMotions) {
  struct Case {
    TransFlag flags;
    int equationsPerPoint, needed;
  };
  const TransFlag all{true, true, true, true, true, true};
  const TransFlag none{false, false, false, false, false, false};
  const TransFlag fiveOn{true, true, false, true, true, true};
  const TransFlag oneOn{false, false, true, false, false, false};
  for (const Case& c : {Case{all, 1, 6}, Case{all, 2, 3}, Case{fiveOn, 1, 5}, Case{fiveOn, 2, 3},
                        Case{oneOn, 1, 1}, Case{oneOn, 2, 1}, Case{none, 1, 1}, Case{none, 2, 1}}) {
    EXPECT_EQ(pointsNeeded(c.flags, c.equationsPerPoint), c.needed)
        << switchedOnMotions(c.flags) << ", " << c.equationsPerPoint << " per point";
  }
  EXPECT_EQ(switchedOnMotions(fiveOn), "X移動, Y移動, X回転, Y回転, Z回転");
  EXPECT_EQ(switchedOnMotions(none), "");
}

}  // namespace
}  // namespace verolin
