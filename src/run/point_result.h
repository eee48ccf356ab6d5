#pragma once
// What one point of a shape-measurement run leaves for its marks in the model and its row.

#include <optional>
#include <string>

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

}  // namespace verolin
