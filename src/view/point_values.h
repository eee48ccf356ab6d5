#pragma once
// A point picked in the view: its row, found through the point itself, and its values in one
// line for the view's tooltip.

#include <QString>
#include <vector>

#include "view/result_sheet.h"

namespace verolin {

// The row whose point is scene.points[point] (rowPoints as PointsOfRows), or -1 for a mark of no
// row (the end of a deviation line, a point of the model).
int RowOfPoint(const std::vector<int>& rowPoints, int point);

// "PT7   誤差 -0.137   判定 × 下限未満   サーフェス Surface.2"; `lines` for hole-position rows
// (直線). A row without a nearest element says so instead of a judgement.
QString PointValuesText(const ResultRow& row, bool lines);

}  // namespace verolin
