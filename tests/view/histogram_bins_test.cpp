/*
 * Checks how BinDeviations splits deviations into equal bins over a range formed from the values
 * and the optional limits. It counts values beyond that range in `below` and `above`, keeps the
 * furthest in `lowest` and `highest`, and leaves out the 9999 sentinel and non-finite values. With
 * nothing left it gives no bins, and a lone value with no limits gets a small range around it.
 */
#include "view/histogram_bins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verolin {
namespace {

TEST(HistogramBinsTest, RangeCoversValuesAndLimitsWithEqualBins) {
  // -0.1 .. 0.3 in 4 bins of 0.1: [-0.1,0) [0,0.1) [0.1,0.2) [0.2,0.3]
  const HistogramBins b = BinDeviations({0.05, 0.15, 0.16, 0.3, -0.05}, -0.1, 0.1, 4);
  EXPECT_DOUBLE_EQ(b.low, -0.1);
  EXPECT_NEAR(b.width, 0.1, 1e-12);
  EXPECT_EQ(b.counts, (std::vector<int>{1, 1, 2, 1}));
}

// With limits -0.1 and 0.1, the 0.2 band is added once on each side, giving -0.3 to 0.3 in four
// bins of 0.15. The 98 small values all fall in [0, 0.15), while 20 and -5 count as overflow.
TEST(HistogramBinsTest, FarOffValuesCountInOverflowBinsWithTheirFurthest) {
  // 98 values spread over 0.0005 .. 0.0975, one far above and one far below.
  std::vector<double> v;
  for (int i = 0; i < 98; ++i) v.push_back(0.0005 + 0.001 * i);
  v.push_back(20.0);
  v.push_back(-5.0);
  const HistogramBins b = BinDeviations(v, -0.1, 0.1, 4);
  // One band (0.2) beyond each limit: [-0.3,-0.15) [-0.15,0) [0,0.15) [0.15,0.3]
  EXPECT_DOUBLE_EQ(b.low, -0.3);
  EXPECT_NEAR(b.high(), 0.3, 1e-12);
  EXPECT_EQ(b.counts, (std::vector<int>{0, 0, 98, 0}));
  EXPECT_EQ(b.below, 1);
  EXPECT_EQ(b.above, 1);
  EXPECT_EQ(b.lowest, -5.0);
  EXPECT_EQ(b.highest, 20.0);
  // Two above: the furthest is told.
  v.push_back(0.5);
  // Adding 0.5 raises `above` to 2, but `highest` stays 20, the furthest value, not the last one
  // added.
  const HistogramBins two = BinDeviations(v, -0.1, 0.1, 4);
  EXPECT_EQ(two.above, 2);
  EXPECT_EQ(two.highest, 20.0);
}

TEST(HistogramBinsTest, SentinelAndNonFiniteDeviationsAreLeftOut) {
  // Only 0.0 is binned. With two bins of 0.1 over -0.1 to 0.1, it lands in the upper bin [0, 0.1].
  const HistogramBins b = BinDeviations({9999.0, NAN, INFINITY, 0.0}, -0.1, 0.1, 2);
  EXPECT_DOUBLE_EQ(b.low, -0.1);
  EXPECT_DOUBLE_EQ(b.high(), 0.1);
  EXPECT_EQ(b.counts, (std::vector<int>{0, 1}));
}

TEST(HistogramBinsTest, NothingToShowGivesNoBins) {
  // When the sentinel is the only value and there are no limits, there is nothing to range over,
  // so `counts` comes back empty.
  EXPECT_TRUE(BinDeviations({9999.0}, std::nullopt, std::nullopt, 5).counts.empty());
}

TEST(HistogramBinsTest, ASingleValueGetsARangeAroundIt) {
  // The value 2.0 alone spans 1.8 to 2.2. Split into three bins of about 0.133, it falls in the
  // middle bin.
  const HistogramBins b = BinDeviations({2.0}, std::nullopt, std::nullopt, 3);
  EXPECT_DOUBLE_EQ(b.low, 1.8);
  EXPECT_NEAR(b.high(), 2.2, 1e-12);
  EXPECT_EQ(b.counts, (std::vector<int>{0, 1, 0}));
}

}  // namespace
}  // namespace verolin
