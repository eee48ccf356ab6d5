#pragma once
// The foot point of one placed point on one reference surface, found by the CAD host: a normal
// projection, copied into a datum point whose coordinates are read back. Every construction
// element is deleted again before returning.

#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/cad_host.h"
#include "run/run_context.h"

namespace verolin {

// Foot point in model coordinates and the run's unit (millimetres divided by 25.4 when unitFlag
// is 2). None when the surface cannot be measured: its look-up, reference, projection, options,
// append or update failed, or the datum point or its coordinates could not be obtained. Never
// throws HostError.
std::optional<Vec3> surfaceFootPoint(CadHost& cad, const ModelObjects& model,
                                     ReferenceHandle pointRef, const std::string& surfaceName,
                                     int unitFlag);

}  // namespace verolin
