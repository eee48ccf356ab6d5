/*
 * Checks the helpers behind a picked mark in the 3D view. RowOfPoint turns a scene point index
 * back into the row whose point it is. PointValuesText formats one row's summary line: name,
 * deviation in the row's format, judgement and element.
 */
#include "view/point_values.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

// Any index that no row maps to gives -1. That covers line-end points, negative indices, indices
// past the last point and an empty table.
TEST(PointValuesTest, APickedMarkFindsItsRowThroughItsPoint) {
  // Rows 0..3 at points 4, -1, 0, 2; points 1 and 3 belong to no row (line ends).
  const std::vector<int> rowPoints = {4, -1, 0, 2};
  const struct {
    int point;
    int row;
  } cases[] = {{4, 0}, {0, 2}, {2, 3}, {1, -1}, {3, -1}, {-1, -1}, {7, -1}};
  for (const auto& c : cases) EXPECT_EQ(RowOfPoint(rowPoints, c.point), c.row) << c.point;
  EXPECT_EQ(RowOfPoint({}, 0), -1);
}

// With no number format, three decimals are shown; "0.0000_ " gives four, and 0.00004 rounds to an
// unsigned 0.0000. The flag picks the line caption over the surface caption, and the sentinel with
// no element reads 面なし and なし.
TEST(PointValuesTest, TheLineNamesPointDeviationJudgementAndElement) {
  ResultRow r;
  r.pointName = "PT7";
  r.deviation = -0.13749;
  r.mark = "×";
  r.judgeClass = JudgeClass::under;
  r.elementName = "Surface.2";
  EXPECT_EQ(PointValuesText(r, false).toStdString(),
            "PT7   誤差 -0.137   判定 × 下限未満   サーフェス Surface.2");
  r.numberFormat = "0.0000_ ";
  r.judgeClass = JudgeClass::pass;
  r.mark = "○";
  r.deviation = 0.00004;
  r.elementName = "Line.3";
  EXPECT_EQ(PointValuesText(r, true).toStdString(),
            "PT7   誤差 0.0000   判定 ○ 合格   直線 Line.3");
  r.deviation = kSurfaceSentinel;
  r.judgeClass = JudgeClass::over;
  r.mark = "×";
  r.elementName.clear();
  r.numberFormat.clear();
  EXPECT_EQ(PointValuesText(r, false).toStdString(),
            "PT7   誤差 9999.000   判定 × 面なし   サーフェス なし");
}

}  // namespace
}  // namespace verolin
