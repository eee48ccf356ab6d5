#pragma once
// Deviation of a measured point, its judgement against the tolerance band, the band of its
// deviation line and its expected position. Plain double comparisons without any allowance;
// nothing here fails.

#include <string>

#include "geometry/vec3.h"
#include "run/point_result.h"

namespace verolin {

inline constexpr const char* kPassMark = "○";
inline constexpr const char* kFailMark = "×";

// minDist - probe when a surface was found (minSurId != 0), else 9999.0.
double surfaceDeviation(int minSurId, double minDist, double probe);

struct Judgement {
  std::string mark;  // "○" or "×"
  JudgeClass judgeClass = JudgeClass::over;
};

// Both limits belong to the band.
Judgement judgeDeviation(double gosa, double limitMin, double limitMax);

// 1 far under, 2 near under, 3 within, 4 near over, 5 far over; each near band is half as wide as
// the magnitude of its own limit.
int deviationBand(double gosa, double limitMin, double limitMax);

// Expected probe-centre position in frame coordinates: the foot point moved one probe radius
// towards the measured point p (both model coordinates), or the foot point itself when they
// coincide.
Vec3 expectedPoint(const Vec3& zahyouSvMin, const Vec3& p, double probe, const AxisFrame& frame);

}  // namespace verolin
