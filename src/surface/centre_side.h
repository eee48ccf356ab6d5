#pragma once
// Which side of its nearest surface a probe centre lies on. The distance to the foot point has no
// sign: once the material deficit is larger than the probe radius the centre passes through the
// nominal surface and |distance| - radius folds back towards a pass. Where the material side is
// known (a solid's or closed shell's face, or loose faces the user declared outward) the deviation
// is signed; elsewhere it stays unsigned and the points on the unusual side are named instead.

#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "run/point_result.h"
#include "surface/find_nearest_surface.h"

namespace verolin {

struct CentreSide {
  // +1 the centre lies where the face normal points, -1 behind the face, 0 on the surface or
  // without a normal.
  int alongNormal = 0;
  // +1 the face normal points out of the material, -1 into it, 0 unknown.
  int materialSide = 0;
  bool inside() const { return alongNormal * materialSide < 0; }
  bool known() const { return alongNormal != 0 && materialSide != 0; }
};

// The side of p (model coordinates) for its nearest surface. materialSide is the surface's own
// (ReferenceElement::materialSide); loose faces (0) count as outward when normalsOutward is set.
CentreSide centreSide(const NearestSurface& nearest, int materialSide, bool normalsOutward);

// minDist - probe, or -minDist - probe for a centre known to lie inside the material; 9999.0
// without a surface. For a centre outside this is exactly the unsigned value.
double signedSurfaceDeviation(const NearestSurface& nearest, const CentreSide& side, double probe);

// Unit direction from the foot point out of the material where that is known, else from the foot
// towards the centre (none when the centre lies on a surface whose material side is unknown).
std::optional<Vec3> outwardDirection(const NearestSurface& nearest, const CentreSide& side);

// Points whose side cannot be signed, gathered during the loop so that those lying on the other
// side than most points of their surface can be named once every point is known.
class SideTally {
 public:
  explicit SideTally(std::size_t surfaceCount) : sides_(surfaceCount) {}
  // Records a point measured against surface number surfaceId (1-based).
  void Add(int surfaceId, const CentreSide& side, const SideFinding& finding);
  // Every inside point, and the points on the minority side of each surface whose material side
  // is unknown (on a tie the side the normal points to counts as the usual one); in point order.
  std::vector<SideFinding> Findings() const;

 private:
  struct Entry {
    int alongNormal = 0;
    SideFinding finding;
  };
  std::vector<std::vector<Entry>> sides_;  // unsigned points, per surface
  std::vector<SideFinding> inside_;
};

}  // namespace verolin
