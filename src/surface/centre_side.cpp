/*
 * Works out which side of its nearest surface a probe centre lies on, and uses that to sign the
 * deviation and to choose an outward direction. centreSide produces the CentreSide that the other
 * functions read, so it is called first for each point. SideTally gathers, point by point, the
 * findings that cannot be settled alone. Findings is then called once the points are known, to
 * name inside points and those on the minority side of their surface.
 */
#include "surface/centre_side.h"

#include <algorithm>

#include "geometry/vector_ops.h"

namespace verolin {

CentreSide centreSide(const NearestSurface& nearest, int materialSide, bool normalsOutward) {
  CentreSide side;
  // The surface's own material side wins; a loose face (0) counts as +1 only when normalsOutward
  // is set, otherwise it stays unknown.
  side.materialSide = materialSide != 0 ? materialSide : (normalsOutward ? 1 : 0);
  // Only the sign of the dot product is kept: footDir (0,0,1) against normal (0,0,-1) gives -1,
  // behind the face; without footDir or normal alongNormal stays 0.
  if (nearest.minSurId != 0 && nearest.footDir && nearest.normal) {
    const double along = dotVec(*nearest.footDir, *nearest.normal);
    side.alongNormal = along > 0.0 ? 1 : (along < 0.0 ? -1 : 0);
  }
  return side;
}

double signedSurfaceDeviation(const NearestSurface& nearest, const CentreSide& side, double probe) {
  if (nearest.minSurId == 0) return kSurfaceSentinel;
  // Example: minDist 0.3, probe 0.5 gives -0.8 for an inside centre and -0.2 otherwise.
  return side.inside() ? -nearest.minDist - probe : nearest.minDist - probe;
}

std::optional<Vec3> outwardDirection(const NearestSurface& nearest, const CentreSide& side) {
  if (!nearest.footDir) {
    // A centre on the surface: the face normal, turned out of the material where that is known.
    if (!nearest.normal || side.materialSide == 0) return std::nullopt;
    const Vec3& n = *nearest.normal;
    const double s = side.materialSide;
    return Vec3{s * n.X, s * n.Y, s * n.Z};
  }
  // Outside or unknown material side: the foot-to-centre direction is returned unchanged.
  if (!side.inside()) return nearest.footDir;
  const Vec3& d = *nearest.footDir;
  return Vec3{-d.X, -d.Y, -d.Z};
}

void SideTally::Add(int surfaceId, const CentreSide& side, const SideFinding& finding) {
  // A centre on the surface or without a normal gives no side to compare.
  if (side.alongNormal == 0) return;
  // With a known material side only inside points are findings; outside ones are recorded nowhere.
  if (side.materialSide != 0) {
    if (side.inside()) {
      SideFinding f = finding;
      f.inside = true;
      inside_.push_back(std::move(f));
    }
    return;
  }
  // Surface numbers outside 1..surfaceCount are dropped.
  if (surfaceId < 1 || static_cast<std::size_t>(surfaceId) > sides_.size()) return;
  sides_[static_cast<std::size_t>(surfaceId - 1)].push_back({side.alongNormal, finding});
}

std::vector<SideFinding> SideTally::Findings() const {
  std::vector<SideFinding> out = inside_;
  for (const std::vector<Entry>& entries : sides_) {
    const auto behind = std::count_if(entries.begin(), entries.end(),
                                      [](const Entry& e) { return e.alongNormal < 0; });
    const auto before = static_cast<std::ptrdiff_t>(entries.size()) - behind;
    // Example: 3 before and 2 behind makes +1 usual, so the 2 behind are named; 2 and 2 also makes
    // +1 usual.
    const int usual = before >= behind ? 1 : -1;
    for (const Entry& e : entries) {
      if (e.alongNormal == usual) continue;
      SideFinding f = e.finding;
      f.inside = false;
      out.push_back(std::move(f));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SideFinding& a, const SideFinding& b) {
    return a.pointNumber < b.pointNumber;
  });
  return out;
}

}  // namespace verolin
