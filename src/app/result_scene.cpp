/*
 * Holds the scene tests used when reading results: whether a colour is a judgement colour, and
 * whether a line ends at a point.
 */
#include "app/result_scene.h"

#include "model/result_annotation.h"

namespace verolin {

bool IsJudgementColour(const std::optional<SceneColour>& c) {
  if (!c) return false;
  for (const Rgb& p : pointColorTable) {
    if (c->r == p.red && c->g == p.green && c->b == p.blue) return true;
  }
  return false;
}

bool IsLineEnd(const ResultScene& scene, const gp_Pnt& p) {
  for (const SceneLine& l : scene.lines) {
    // Only the `to` end of each line is compared, never `from`.
    if (l.to.Distance(p) < kSamePoint) return true;
  }
  return false;
}

}  // namespace verolin
