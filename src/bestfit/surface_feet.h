#pragma once
// The iterative correction's answers for shape measurement: every moved point measured against
// the reference surfaces again, through a temporary point element, as Step 6 measures it.

#include <vector>

#include "bestfit/iterative_fit.h"
#include "hosts/nearest_foot.h"
#include "run/run_context.h"

namespace verolin {

// Residual of a point: its distance from the foot along the normal turned out of the material
// (where the material side is not known, turned to the side on which most of that surface's
// points lay at the first measurement), minus the probe radius. An unsigned distance would have
// a false minimum for every probe centre inside the material.
class SurfaceFeet {
 public:
  SurfaceFeet(RunContext& ctx, FootFinder& feet) : ctx_(ctx), feet_(feet) {}
  void operator()(const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers);

  // Surfaces whose side was a guess from the first measurement that may be wrong: their points
  // lay on both sides, or farther from the surface than twice the probe radius (a motion larger
  // than the probe radius can put most of a surface's centres inside). 0-based.
  const std::vector<std::size_t>& doubtfulSides() const { return doubtful_; }
  void flipSide(std::size_t surface) { outward_[surface] = -outward_[surface]; }

 private:
  RunContext& ctx_;
  FootFinder& feet_;
  std::vector<int> outward_;  // per surface: +1 or -1 times its normal; empty until first call
  std::vector<std::size_t> doubtful_;
};

}  // namespace verolin
