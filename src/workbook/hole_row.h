#pragma once
// What one point of a hole-position run leaves for its result row.

#include <string>

#include "geometry/vec3.h"

namespace verolin {

struct HoleRow {
  int pointNumber = 0;  // j, 1..ptCnt
  Vec3 measured;        // row of the point file, frame coordinates, run unit
  // Point minus its foot on the nearest line, components along the frame's axes, run unit;
  // 9999.0 in each component when there is no nearest line.
  Vec3 deviation{9999.0, 9999.0, 9999.0};
  double gosa = 9999.0;  // distance from the nearest line, run unit; 9999.0 when none
  std::string mark;      // "○" or "×"
  std::string ptName;    // "PT" + j
  std::string lineName;  // nearest line, empty when none
};

}  // namespace verolin
