#pragma once
// The engine's answers on surfaces and lines, computed as the elements of a CAD host's call
// sequences (projection, normal line, line between two points) would be, without making them.

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/host_error.h"
#include "hosts/occt/face_projection.h"
#include "hosts/occt/model.h"

namespace verolin::occt {

// Two points closer than this are one point to the engine (mm), as in common CAD systems:
// no line joins them.
inline constexpr double kLengthResolution = 0.001;

// The foot of p on a surface element computed as a projection element named projectionName
// would be, without making one: on failure, the error that projection's update reports.
std::optional<HostError> FootAsProjection(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                          std::string projectionName, SurfaceFoot& foot);

// The direction of the line normal to a surface element at p, from 0 to 10 mm along the normal,
// computed as such a line element named lineName would be, without making one: on failure, the
// error that line's update reports.
std::optional<HostError> NormalAsLine(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                      std::string lineName, gp_Dir& direction);

// The nearest foot of p on a surface element along its normal; builds the element's per-face
// data on first use. Empty when there is none; throws when the element is not a surface.
std::optional<SurfaceFoot> ProjectOnElement(ElementRecord& surface, const gp_Pnt& p);

// A straight line from `from` to `to`, as a line between two points is computed.
ElementGeometry LineGeometry(const gp_Pnt& from, const gp_Pnt& to);

// What a part update does to a model whose elements are all computed: moves each axis system
// whose origin is a point to that point.
void UpdateAxisOrigins(Model& model);

// The element; throws when it is not there.
ElementRecord& ExistingElement(Model& model, std::uint64_t id);

}  // namespace verolin::occt
