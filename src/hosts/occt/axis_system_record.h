#pragma once
// An axis system of a model, in millimetres and model directions as they were put.

#include <gp_XYZ.hxx>

#include <cstdint>
#include <string>

namespace verolin::occt {

struct AxisSystemRecord {
  std::string name;
  gp_XYZ origin{0.0, 0.0, 0.0};  // mm
  gp_XYZ xAxis{1.0, 0.0, 0.0};   // directions as put, not normalised
  gp_XYZ yAxis{0.0, 1.0, 0.0};
  gp_XYZ zAxis{0.0, 0.0, 1.0};
  bool current = false;
  int originType = 1;  // 0 = given by a point element, 1 = by coordinates
  int xAxisType = 1;   // 1 = given by coordinates
  int yAxisType = 1;
  int zAxisType = 1;
  std::uint64_t originPoint = 0;  // element local id when the origin is a point element
};

}  // namespace verolin::occt
