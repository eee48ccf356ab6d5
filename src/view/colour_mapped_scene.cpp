/*
 * Builds a copy of the result scene in which each row's point is recoloured: grey for rows
 * WithoutElement picks, otherwise the deviation map colour. Rows with no valid point index, or
 * whose deviation gets no colour, leave the point as it was.
 */
#include "view/colour_mapped_scene.h"

#include <algorithm>

#include "view/deviation_colour_map.h"
#include "view/judge_colours.h"

namespace verolin {
namespace {

SceneColour RgbOf(const QColor& c) {
  return SceneColour{c.red(), c.green(), c.blue()};
}

}  // namespace

ResultScene ColourMappedScene(const ResultScene& scene, const std::vector<ResultRow>& rows,
                              const std::vector<int>& rowPoints, double lower, double upper) {
  ResultScene mapped = scene;
  if (!ColourMapBandUsable(lower, upper)) return mapped;
  // Entries beyond the shorter of the two lists are ignored.
  const std::size_t count = std::min(rows.size(), rowPoints.size());
  for (std::size_t r = 0; r < count; ++r) {
    const int index = rowPoints[r];
    if (index < 0 || index >= static_cast<int>(mapped.points.size())) continue;
    ScenePoint& point = mapped.points[static_cast<std::size_t>(index)];
    if (WithoutElement(rows[r])) {
      point.colour = RgbOf(NoElementColour());
    } else if (const auto colour = DeviationMapColour(rows[r].deviation, lower, upper)) {
      point.colour = RgbOf(*colour);
    }
  }
  return mapped;
}

}  // namespace verolin
