#pragma once
// What an open document of the model engine holds, read from its records: the axis systems in
// their order and the coordinates of a point or a line.

#include <vector>

#include "geometry/vec3.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::testing {

inline Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

inline std::vector<occt::AxisSystemRecord> AxisSystemsOf(occt::OcctCadHost& host,
                                                         DocumentHandle doc) {
  std::vector<occt::AxisSystemRecord> systems;
  for (const auto& [id, axis] : host.ModelOf(doc).axisSystems) systems.push_back(axis);
  return systems;
}

// An axis system's origin and axes as the model holds them.
inline AxisFrame FrameOf(const occt::AxisSystemRecord& axis) {
  AxisFrame frame;
  frame.axisOrigin = ToVec3(axis.origin);
  frame.axisVecX = ToVec3(axis.xAxis);
  frame.axisVecY = ToVec3(axis.yAxis);
  frame.axisVecZ = ToVec3(axis.zAxis);
  return frame;
}

// A point's coordinates, or where a line starts.
inline Vec3 PointOf(const occt::OcctCadHost& host, ElementHandle element) {
  return ToVec3(host.RecordOf(element).geometry.point.XYZ());
}

inline Vec3 DirectionOf(const occt::OcctCadHost& host, ElementHandle line) {
  return ToVec3(host.RecordOf(line).geometry.direction.XYZ());
}

}  // namespace verolin::testing
