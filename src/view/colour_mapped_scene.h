#pragma once
// The result scene with its rows' points coloured by the deviation colour map instead of their
// judgement colours. Points without a nearest element take the grey of the legend; every other
// mark keeps its colour.

#include <vector>

#include "view/result_scene.h"
#include "view/result_sheet.h"

namespace verolin {

// `rowPoints` gives, per row, its point in scene.points or -1 (as PointsOfRows). The scene comes
// back as it is when the band cannot colour anything (see ColourMapBandUsable).
ResultScene ColourMappedScene(const ResultScene& scene, const std::vector<ResultRow>& rows,
                              const std::vector<int>& rowPoints, double lower, double upper);

}  // namespace verolin
