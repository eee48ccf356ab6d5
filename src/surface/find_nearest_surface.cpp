#include "surface/find_nearest_surface.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "geometry/vector_ops.h"

namespace verolin {
namespace {

// One surface that gave a foot point.
struct Candidate {
  int l = 0;  // 1-based surface number
  double dist = kSurfaceSentinel;
  bool coincident = false;
  Vec3 foot;
  Vec3 dir;
  std::optional<Vec3> normal;
};

// Whether `a` wins over the best so far when both are known, whatever order they were tried in:
// the outcome of trying every surface in order (a surface on which p lies replaces any earlier
// one; otherwise only a strictly nearer one does).
bool Wins(const Candidate& a, const std::optional<Candidate>& best) {
  if (a.coincident) return !best || !best->coincident || a.l > best->l;
  if (!best) return a.dist < kSurfaceSentinel;
  if (best->coincident) return false;
  return a.dist < best->dist || (a.dist == best->dist && a.l < best->l);
}

}  // namespace

SurfaceProjection inRunUnit(NearestFootResult answer, int unitFlag) {
  SurfaceProjection out;
  if (answer.foot) {
    const Vec3& mm = *answer.foot;
    out.foot = unitFlag == 2 ? Vec3{mm.X / 25.4, mm.Y / 25.4, mm.Z / 25.4} : mm;
  }
  out.normal = answer.normal;
  out.failedAt = answer.failedAt;
  out.errorDescription = std::move(answer.errorDescription);
  out.errorCode = answer.errorCode;
  return out;
}

namespace {

// The search, with footOf(l, pointMm) giving surface l's foot in millimetres.
template <class FootOf>
NearestSurface Search(const FootOf& footOf, const Vec3& p,
                      const std::vector<ReferenceSurface>& surfaces, int unitFlag,
                      const ProjectionFailureFn& onFailure, ReferenceGeometry* geometry) {
  const int surCnt = static_cast<int>(surfaces.size());
  // (bound, number), tried smallest first; without bounds, in surface order.
  std::vector<std::pair<double, int>> order;
  order.reserve(surfaces.size());
  const double scale = unitFlag == 2 ? 25.4 : 1.0;
  const Vec3 pointMm{p.X * scale, p.Y * scale, p.Z * scale};
  for (int l = 1; l <= surCnt; ++l) {
    double bound = 0.0;
    if (geometry) {
      bound =
          geometry->FootDistanceBound(surfaces[static_cast<std::size_t>(l - 1)].element, pointMm) /
          scale;
      if (!(bound >= 0.0)) bound = 0.0;  // not a number: nothing is known
    }
    order.emplace_back(bound, l);
  }
  // A heap: only the surfaces that are tried are ever sorted.
  const auto later = std::greater<std::pair<double, int>>();
  std::make_heap(order.begin(), order.end(), later);

  std::optional<Candidate> best;
  std::vector<std::pair<int, SurfaceProjection>> failures;
  while (!order.empty()) {
    const auto [bound, l] = order.front();
    // Nothing at least this far can be nearer than the best, as near, or coincident with p.
    if (bound > (best ? best->dist : kSurfaceSentinel) + kCoincidenceLimit) break;
    std::pop_heap(order.begin(), order.end(), later);
    order.pop_back();

    SurfaceProjection projection = inRunUnit(footOf(l, pointMm), unitFlag);
    if (!projection.foot) {
      if (onFailure) failures.emplace_back(l, std::move(projection));
      continue;
    }
    Candidate c;
    c.l = l;
    c.foot = *projection.foot;
    const PtDir d = getPtDirVec(c.foot, p, c.dir);
    c.dist = d.dist;
    c.coincident = d.coincident;
    c.normal = projection.normal;
    if (Wins(c, best)) best = c;
  }
  if (onFailure) {
    std::sort(failures.begin(), failures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [l, projection] : failures) onFailure(projection);
  }

  NearestSurface nearest;
  if (best) {
    nearest.minSurId = best->l;
    nearest.minDist = best->dist;
    nearest.zahyouSvMin = best->foot;
    if (!best->coincident) nearest.footDir = best->dir;
    nearest.normal = best->normal;
    nearest.minSurName = surfaces[static_cast<std::size_t>(best->l - 1)].name;
  }
  return nearest;
}

}  // namespace

NearestSurface findNearestSurface(FootFinder& feet, const Vec3& p,
                                  const std::vector<ReferenceSurface>& surfaces, int unitFlag,
                                  const ProjectionFailureFn& onFailure,
                                  ReferenceGeometry* geometry) {
  return Search(
      [&](int l, const Vec3& pointMm) {
        return feet.NearestFoot(pointMm, surfaces[static_cast<std::size_t>(l - 1)].element);
      },
      p, surfaces, unitFlag, onFailure, geometry);
}

NearestSurface nearestSurfaceAmong(const std::vector<NearestFootResult>& feet, const Vec3& p,
                                   const std::vector<ReferenceSurface>& surfaces, int unitFlag,
                                   const ProjectionFailureFn& onFailure) {
  return Search(
      [&](int l, const Vec3&) {
        const auto i = static_cast<std::size_t>(l - 1);
        return i < feet.size() ? feet[i] : NearestFootResult{};
      },
      p, surfaces, unitFlag, onFailure, nullptr);
}

}  // namespace verolin
