#pragma once
// The nearest reference surface of one measured point.
//
// Error policy of the surface inspection: the search catches every HostError of its own calls (a
// surface that cannot be measured takes no part); the matching loop lets a HostError of placing a
// result point, making an annotation or writing a row propagate, and the pipeline stops the run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "hosts/cad_host.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "model/project_on_surface.h"
#include "run/point_result.h"
#include "run/run_context.h"

namespace verolin {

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
// away is never taken.
//
// Without `geometry` every surface is tried, in order. With it, surfaces are tried nearest bound
// first and a surface is left out only when its bound lies beyond the best foot so far by more
// than the coincidence limit, so that it could neither be nearer, nor equally near, nor one on
// which p lies: the result is the one of trying them all. Only the surfaces tried are told to
// `onFailure`.
//
// With `feet` each foot is asked of it in one call and `pointRef` is not used; without it, the
// foot is measured through construction elements built on the point element `pointRef`.
NearestSurface findNearestSurface(CadHost& cad, const ModelObjects& model, ReferenceHandle pointRef,
                                  const Vec3& p, const std::vector<ReferenceSurface>& surfaces,
                                  int unitFlag, const ProjectionFailureFn& onFailure = {},
                                  ReferenceGeometry* geometry = nullptr,
                                  FootFinder* feet = nullptr);

}  // namespace verolin
