#include "surface/find_nearest_surface.h"

#include "geometry/vector_ops.h"
#include "surface/surface_foot_point.h"

namespace verolin {

NearestSurface findNearestSurface(CadHost& cad, const ModelObjects& model, ReferenceHandle pointRef,
                                  const Vec3& p, const std::vector<std::string>& surfaceNames,
                                  int unitFlag) {
  NearestSurface nearest;
  double minimum = kSurfaceSentinel;
  const int surCnt = static_cast<int>(surfaceNames.size());
  for (int l = 1; l <= surCnt; ++l) {
    const std::optional<Vec3> foot =
        surfaceFootPoint(cad, model, pointRef, surfaceNames[l - 1], unitFlag);
    if (!foot) continue;
    Vec3 dir;
    const PtDir d = getPtDirVec(*foot, p, dir);
    if (d.coincident) {
      minimum = d.dist;
      nearest.minSurId = l;
      nearest.zahyouSvMin = *foot;
      nearest.footDir.reset();
    } else if (d.dist < minimum) {
      minimum = d.dist;
      nearest.minSurId = l;
      nearest.zahyouSvMin = *foot;
      nearest.footDir = dir;
    }
  }
  if (nearest.minSurId != 0) {
    nearest.minDist = minimum;
    nearest.minSurName = surfaceNames[nearest.minSurId - 1];
  }
  return nearest;
}

}  // namespace verolin
