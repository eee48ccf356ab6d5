#pragma once
// Plain geometry values shared by every module. Lengths are in the run's unit; nothing here
// converts units.

#include <vector>

namespace verolin {

// One point or one vector.
struct Vec3 {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Axis system through which measured points are placed in the model. Axes are unit vectors in
// model coordinates once the frame is set; the origin is in model coordinates, run unit.
struct AxisFrame {
  Vec3 axisVecX{1.0, 0.0, 0.0};
  Vec3 axisVecY{0.0, 1.0, 0.0};
  Vec3 axisVecZ{0.0, 0.0, 1.0};
  Vec3 axisOrigin{};
};

// A straight line. The direction is taken as unit length and never normalised here.
struct Line3 {
  Vec3 direction{};
  Vec3 point{};
};

// Measured points of one run, in frame coordinates, in file order. Point number j (1-based, as
// shown to the user) is ptData[j - 1].
struct MeasuredPoints {
  static constexpr int kCapacity = 2000;
  int ptCnt = 0;
  std::vector<Vec3> ptData;
};

}  // namespace verolin
