#pragma once
// The projection of one placed point onto one reference surface through the CAD host: a normal
// projection, copied into a datum point whose coordinates are read back. Every construction
// element is deleted again before returning. Shared by the matching loop and the best fit's
// measurement, which logs which call failed, for CAD hosts that do not find feet themselves
// (FootFinder).

#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/cad_host.h"
#include "hosts/nearest_foot.h"
#include "run/run_context.h"

namespace verolin {

struct SurfaceProjection {
  // Model coordinates, run unit (millimetres divided by 25.4 when unitFlag is 2); none when the
  // surface cannot be measured for this point.
  std::optional<Vec3> foot;
  // Unit surface normal at the foot, following the face orientation; none when the host could
  // not give it (the foot still counts).
  std::optional<Vec3> normal;
  ProjectionStage failedAt = ProjectionStage::none;
  std::string errorDescription;  // of the failed call
  long errorCode = 0;
};

// Never throws HostError.
SurfaceProjection projectOnSurface(CadHost& cad, const ModelObjects& model,
                                   ReferenceHandle pointRef, ElementHandle surface, int unitFlag);

// The geometry port's answer in the run unit, as projectOnSurface gives it.
SurfaceProjection inRunUnit(NearestFootResult answer, int unitFlag);

}  // namespace verolin
