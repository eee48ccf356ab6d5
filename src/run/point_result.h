#pragma once
// What one point of a shape-measurement run leaves for its marks in the model and its row.

#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"

namespace verolin {

inline constexpr double kSurfaceSentinel = 9999.0;

enum class JudgeClass { pass, under, over };

struct PointResult {
  int pointNumber = 0;             // j, 1..ptCnt
  std::string ptName;              // "PT" + j
  Vec3 measured;                   // row of the point file, frame coordinates, untouched
  double gosa = kSurfaceSentinel;  // deviation, run unit; 9999.0 when no surface
  std::string mark;                // "○" or "×"
  JudgeClass judgeClass = JudgeClass::over;
  std::string minSurName;             // nearest surface, empty when none
  std::optional<Vec3> expectedPoint;  // frame coordinates; design values on and a surface found
};

// A probe centre the run names because its deviation may mislead: one inside the material (its
// deviation is signed), or, where the material side of its surface is unknown, one lying on the
// other side of that surface than most of its points (its deviation keeps no sign).
struct SideFinding {
  int pointNumber = 0;
  std::string surfaceName;
  double gosa = 0.0;
  bool inside = false;  // true: inside the material; false: on the surface's unusual side
};

// "探針中心が材料内の点: 3、面の反対側の点: 2": how many points of each kind were named.
std::string SideFindingCounts(const std::vector<SideFinding>& findings);

}  // namespace verolin
