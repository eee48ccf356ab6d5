#pragma once
// The normal of a reference surface at a point element, from the CAD host's normal line copied
// into a datum line. Shared by the deviation line of a point lying on its surface and by the best
// fit's targets.

#include <functional>
#include <optional>
#include <string>

#include "geometry/vec3.h"
#include "hosts/cad_host.h"
#include "run/run_context.h"

namespace verolin {

enum class NormalStage {
  none,
  surfaceReference,  // MakeReference of the surface
  construction,      // normal line, datum line or the direction
};

struct SurfaceNormal {
  std::optional<Vec3> normal;  // unit, the surface's own orientation
  NormalStage failedAt = NormalStage::none;
  std::string errorDescription;
  long errorCode = 0;
};

// Normal line 0..10 mm at the point (not reversed), appended and computed with the part, copied
// into a datum line; the normal line is deleted as soon as the datum line exists, the datum line
// once its direction was read. Never throws HostError; leaves no element behind unless a
// deletion fails.
// makePoint gives the reference of the point element; it is called once the surface's reference
// exists, and its failure counts as one of the construction.
SurfaceNormal surfaceNormalAt(CadHost& cad, const ModelObjects& model, ElementHandle surface,
                              const std::function<ReferenceHandle()>& makePoint);

}  // namespace verolin
