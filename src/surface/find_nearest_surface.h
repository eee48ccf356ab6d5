#pragma once
// The nearest reference surface of one measured point.
//
// Error policy of the surface inspection: the search takes every failure of its feet as an
// answer (a surface that cannot be measured takes no part); the matching loop lets a HostError of
// placing a result point, making an annotation or writing a row propagate, and the pipeline stops
// the run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "run/point_result.h"
#include "run/run_context.h"

namespace verolin {

// One surface's foot of the point in the run unit.
struct SurfaceProjection {
  // Model coordinates, run unit (millimetres divided by 25.4 when unitFlag is 2); none when the
  // surface cannot be measured for this point.
  std::optional<Vec3> foot;
  // Unit surface normal at the foot, following the face orientation; none when the geometry port
  // could not give it (the foot still counts).
  std::optional<Vec3> normal;
  ProjectionStage failedAt = ProjectionStage::none;
  std::string errorDescription;  // of the failed stage
  long errorCode = 0;
};

// The geometry port's answer in the run unit.
SurfaceProjection inRunUnit(NearestFootResult answer, int unitFlag);

struct NearestSurface {
  int minSurId = 0;                   // 1-based number in the gathered surfaces; 0 = no surface
  double minDist = kSurfaceSentinel;  // distance from the foot point to p, run unit
  Vec3 zahyouSvMin;                   // foot point, model coordinates, run unit
  std::optional<Vec3> footDir;        // unit, foot point towards p; none when p lies on the
                                      // nearest surface (closer than the coincidence limit)
  std::string minSurName;             // empty when minSurId is 0
  std::optional<Vec3> normal;         // unit face normal at the foot (the face's orientation);
                                      // none when the host could not give it
};

// Told of every surface that could not be measured for the point, in surface order.
using ProjectionFailureFn = std::function<void(const SurfaceProjection&)>;

// The nearest is the strictly closest, the first of equals; a surface on which p lies wins over
// every farther one, and among several of those the last wins. A foot point 9999.0 or farther
// away is never taken. Each foot is asked of `feet` in one call, p in millimetres.
//
// Without `geometry` every surface is tried, in order. With it, surfaces are tried nearest bound
// first and a surface is left out only when its bound lies beyond the best foot so far by more
// than the coincidence limit, so that it could neither be nearer, nor equally near, nor one on
// which p lies: the result is the one of trying them all. Only the surfaces tried are told to
// `onFailure`.
NearestSurface findNearestSurface(FootFinder& feet, const Vec3& p,
                                  const std::vector<ReferenceSurface>& surfaces, int unitFlag,
                                  const ProjectionFailureFn& onFailure = {},
                                  ReferenceGeometry* geometry = nullptr);

// The same choice among feet already found, feet[l - 1] being surface l's (every surface tried,
// in order; a surface without an answer takes no part).
NearestSurface nearestSurfaceAmong(const std::vector<NearestFootResult>& feet, const Vec3& p,
                                   const std::vector<ReferenceSurface>& surfaces, int unitFlag,
                                   const ProjectionFailureFn& onFailure = {});

}  // namespace verolin
