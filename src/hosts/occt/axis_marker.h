#pragma once
// How STEP files carry axis systems: a component holding one vertex at its own origin, placed
// by its location (origin and axes), whose product name marks it as an axis system and says
// whether it is the current one. The instance name is the axis system's name.

#include <TopLoc_Location.hxx>

#include <string>

#include "hosts/occt/axis_system_record.h"

namespace verolin::occt {

inline constexpr const char* kAxisMarkerProduct = "Verolin axis system";
inline constexpr const char* kCurrentAxisMarkerProduct = "Verolin axis system (current)";
// The top-level assembly made for the markers of a model that has no top-level assembly.
inline constexpr const char* kAxisMarkerAssembly = "Axis Systems";

inline bool IsAxisMarkerProduct(const std::string& productName) {
  return productName == kAxisMarkerProduct || productName == kCurrentAxisMarkerProduct;
}

// The placement of the marker. The frame is made right-handed and orthonormal from the X axis
// and the Z axis as put (STEP locations cannot hold anything else).
TopLoc_Location AxisMarkerLocation(const AxisSystemRecord& axis);

// Origin and axes of a marker found at `location` (model coordinates).
void ReadAxisMarker(const TopLoc_Location& location, AxisSystemRecord& axis);

}  // namespace verolin::occt
