#pragma once
// The fixed targets of the surface best fit and the score of one candidate alignment. Plain
// arithmetic in frame coordinates; nothing here talks to the CAD host.

#include <cstdint>
#include <vector>

#include "geometry/rigid_transform.h"
#include "geometry/vec3.h"

namespace verolin {

// One measured point that reached a surface; frame coordinates, run unit.
struct FitTarget {
  Vec3 measPt;
  Vec3 footPt;    // on its nearest surface
  Vec3 normal;    // unit; the surface's own orientation, reversed for the second try
  Vec3 designPt;  // footPt + normal * tProbe
};

struct FitScore {
  double diatAll = 0.0;      // sum of squared distances of moved measPt to designPt
  std::int16_t okPtCnt = 0;  // targets whose distance lies in tLimitMin..tLimitMax
};

// normal *= sign (+1 or -1); designPt = footPt + normal * tProbe.
void orientFitTargets(std::vector<FitTarget>& targets, int sign, double tProbe);

// Moves every measPt by fitMovePt(fit, flags, .) and compares it with its designPt. Allocates
// nothing; the rotation is composed once per call, so the moved points differ from fitMovePt's
// only by rounding (a few 1e-16 relative).
FitScore scoreFit(const std::vector<FitTarget>& targets, const FitParams& fit,
                  const TransFlag& flags, double tLimitMin, double tLimitMax);

}  // namespace verolin
