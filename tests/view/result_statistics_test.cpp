/*
 * Checks ComputeStatistics over result rows. Rows carrying the 9999 sentinel are counted in
 * pointCount and withoutElement but kept out of every deviation statistic. Figures are given for
 * all remaining points and for each element name separately. Two pass rates appear: one over the
 * points with a deviation and one over every point, as the workbook counts it.
 */
#include "view/result_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verolin {
namespace {

// The mark is derived from the judgement, ○ for pass and × otherwise, so the row looks as a parsed
// sheet would.
ResultRow Row(double deviation, const std::string& element, JudgeClass judge) {
  ResultRow r;
  r.deviation = deviation;
  r.elementName = element;
  r.judgeClass = judge;
  r.mark = judge == JudgeClass::pass ? "○" : "×";
  return r;
}

// Three of the five points with a deviation pass, so all.passRate is 60. The workbook divides 3 by
// all six points, giving 50.
TEST(ResultStatisticsTest, OverAllPointsAndPerSurfaceWithoutThePointsThatHaveNone) {
  const std::vector<ResultRow> rows = {
      Row(0.02, "Surface.1", JudgeClass::pass),   Row(-0.04, "Surface.2", JudgeClass::pass),
      Row(0.20, "Surface.1", JudgeClass::over),   Row(kSurfaceSentinel, "", JudgeClass::over),
      Row(-0.12, "Surface.2", JudgeClass::under), Row(0.05, "Surface.1", JudgeClass::pass),
  };
  const ResultStatistics s = ComputeStatistics(rows);
  EXPECT_EQ(s.pointCount, 6);
  EXPECT_EQ(s.withoutElement, 1);
  // All five deviations: mean 0.022, sample standard deviation by hand.
  EXPECT_EQ(s.all.count, 5);
  EXPECT_NEAR(s.all.mean, 0.022, 1e-12);
  double squares = 0;
  for (double d : {0.02, -0.04, 0.20, -0.12, 0.05}) squares += (d - 0.022) * (d - 0.022);
  EXPECT_NEAR(s.all.stdDev, std::sqrt(squares / 4), 1e-12);
  EXPECT_DOUBLE_EQ(s.all.min, -0.12);
  EXPECT_DOUBLE_EQ(s.all.max, 0.20);
  EXPECT_EQ(s.all.pass, 3);
  EXPECT_NEAR(s.all.passRate, 60.0, 1e-12);
  // The workbook's rate counts every point.
  EXPECT_NEAR(s.passRateOfAll, 50.0, 1e-12);

  // The sentinel row has no element, so only two groups exist. Surface.1 averages (0.02 + 0.20 +
  // 0.05) / 3 = 0.09 and passes 2 of 3 points.
  ASSERT_EQ(s.perElement.size(), 2u);
  EXPECT_EQ(s.perElement[0].name, "Surface.1");
  EXPECT_EQ(s.perElement[0].count, 3);
  EXPECT_NEAR(s.perElement[0].mean, 0.09, 1e-12);
  EXPECT_NEAR(s.perElement[0].passRate, 200.0 / 3, 1e-12);
  EXPECT_EQ(s.perElement[1].name, "Surface.2");
  EXPECT_EQ(s.perElement[1].count, 2);
  EXPECT_DOUBLE_EQ(s.perElement[1].min, -0.12);
  EXPECT_DOUBLE_EQ(s.perElement[1].max, -0.04);
}

// No rows, or only sentinel rows, give zero counts and no per-element entries.
TEST(ResultStatisticsTest, NoRowsOrOnlyPointsWithoutASurfaceGiveEmptyStatistics) {
  EXPECT_EQ(ComputeStatistics({}).all.count, 0);
  const ResultStatistics s = ComputeStatistics({Row(kSurfaceSentinel, "", JudgeClass::over)});
  EXPECT_EQ(s.all.count, 0);
  EXPECT_EQ(s.withoutElement, 1);
  EXPECT_TRUE(s.perElement.empty());
  // With one value, the sample standard deviation would divide by n - 1 = 0; it is reported as 0
  // instead.
  EXPECT_EQ(ComputeStatistics({Row(0.01, "Line.1", JudgeClass::pass)}).all.stdDev, 0.0);
}

}  // namespace
}  // namespace verolin
