#include "surface/find_nearest_surface.h"

#include "geometry/vector_ops.h"
#include "model/project_on_surface.h"

namespace verolin {

NearestSurface findNearestSurface(CadHost& cad, const ModelObjects& model, ReferenceHandle pointRef,
                                  const Vec3& p, const std::vector<ReferenceSurface>& surfaces,
                                  int unitFlag, const ProjectionFailureFn& onFailure) {
  NearestSurface nearest;
  double minimum = kSurfaceSentinel;
  const int surCnt = static_cast<int>(surfaces.size());
  for (int l = 1; l <= surCnt; ++l) {
    const SurfaceProjection projection = projectOnSurface(
        cad, model, pointRef, surfaces[static_cast<std::size_t>(l - 1)].element, unitFlag);
    if (!projection.foot) {
      if (onFailure) onFailure(projection);
      continue;
    }
    const std::optional<Vec3>& foot = projection.foot;
    Vec3 dir;
    const PtDir d = getPtDirVec(*foot, p, dir);
    if (d.coincident) {
      minimum = d.dist;
      nearest.minSurId = l;
      nearest.zahyouSvMin = *foot;
      nearest.footDir.reset();
      nearest.normal = projection.normal;
    } else if (d.dist < minimum) {
      minimum = d.dist;
      nearest.minSurId = l;
      nearest.zahyouSvMin = *foot;
      nearest.footDir = dir;
      nearest.normal = projection.normal;
    }
  }
  if (nearest.minSurId != 0) {
    nearest.minDist = minimum;
    nearest.minSurName = surfaces[static_cast<std::size_t>(nearest.minSurId - 1)].name;
  }
  return nearest;
}

}  // namespace verolin
