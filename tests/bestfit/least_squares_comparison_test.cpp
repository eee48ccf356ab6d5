#include "bestfit/least_squares_comparison.h"

#include <gtest/gtest.h>

#include "run/number_text.h"

namespace verolin {
namespace {

// The line names the run's unit, and says so plainly where a side has no RMS to give.
TEST(LeastSquaresComparisonLine, UnitsAndMissingValues) {
  LeastSquaresComparison c;
  c.written.rms = 0.1177164;
  c.written.used = 340;
  c.optimum.rms = 0.0170221;
  c.optimum.used = 340;
  EXPECT_EQ(leastSquaresComparisonLine(c, 1, FormatFixed6),
            "最小二乗法との比較: 今回の RMS=0.117716 mm, 最小二乗法の RMS=0.017022 mm");
  EXPECT_EQ(leastSquaresComparisonLine(c, 2, FormatGeneral),
            "最小二乗法との比較: 今回の RMS=0.1177164 inch, 最小二乗法の RMS=0.0170221 inch");
  c.optimum.stop = FitStop::tooFewPoints;
  c.written.used = 0;
  EXPECT_EQ(leastSquaresComparisonLine(c, 1, FormatFixed6),
            "最小二乗法との比較: 今回の RMS=求められません, 最小二乗法の RMS=求められません");
}

}  // namespace
}  // namespace verolin
