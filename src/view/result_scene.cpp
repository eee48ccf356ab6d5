/*
 * Matches workbook rows to result points of the scene: first through the note carrying the row's
 * point name, lying within kSamePoint of a candidate, else by the row's position among the
 * candidates.
 */
#include "view/result_scene.h"

#include <map>

namespace verolin {

std::vector<int> PointsOfRows(const ResultScene& scene, const std::vector<ResultRow>& rows) {
  // Points in a judgement colour, less the ends of lines, whose colours may be the same.
  std::vector<int> candidates;
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    const ScenePoint& p = scene.points[i];
    if (!IsJudgementColour(p.colour)) continue;
    if (!IsLineEnd(scene, p.at)) candidates.push_back(static_cast<int>(i));
  }
  std::map<std::string, gp_Pnt> anchors;
  // emplace keeps the first note of a repeated text, so a duplicate name anchors to its earliest
  // note.
  for (const SceneNote& n : scene.notes) anchors.emplace(n.text, n.at);

  std::vector<int> found(rows.size(), -1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto anchor = anchors.find(rows[r].pointName);
    if (anchor != anchors.end()) {
      for (int c : candidates) {
        if (scene.points[static_cast<std::size_t>(c)].at.Distance(anchor->second) < kSamePoint) {
          found[r] = c;
          break;
        }
      }
    } else if (r < candidates.size()) {
      found[r] = candidates[r];
    }
  }
  return found;
}

}  // namespace verolin
