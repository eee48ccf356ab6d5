/*
 * Counts the side findings flagged inside the material and reports them beside the remaining,
 * other-side points.
 */
#include "run/point_result.h"

namespace verolin {

std::string SideFindingCounts(const std::vector<SideFinding>& findings) {
  std::size_t inside = 0;
  for (const SideFinding& f : findings) inside += f.inside ? 1 : 0;
  return "探針中心が材料内の点: " + std::to_string(inside) +
         "、面の反対側の点: " + std::to_string(findings.size() - inside);
}

}  // namespace verolin
