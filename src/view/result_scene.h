#pragma once
// Which result point of the scene belongs to which row of the result workbook.

#include <vector>

#include "app/result_scene.h"
#include "view/result_sheet.h"

namespace verolin {

// For every row, the index in scene.points of its result point, or -1. A row is found by the note
// that carries its point name, else by order among the points in a judgement colour that are not
// the end of a line.
std::vector<int> PointsOfRows(const ResultScene& scene, const std::vector<ResultRow>& rows);

}  // namespace verolin
