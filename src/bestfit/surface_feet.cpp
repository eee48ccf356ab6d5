/*
 * Measures each moved probe centre against the reference surfaces, in global coordinates, and
 * fills a FootAnswer with its signed deviation and that deviation's gradient in local axes. The
 * first call fixes each surface's outward sign: the material side when it is known, +1 when the
 * settings declare normals outward, and otherwise the side most points lie on. That call also
 * records which guessed signs are doubtful. Later calls reuse the signs, so a flipSide between
 * calls changes every later residual of that surface.
 */
#include "bestfit/surface_feet.h"

#include <optional>

#include "bestfit/fit_measurement.h"
#include "geometry/vector_ops.h"

namespace verolin {

void SurfaceFeet::operator()(const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers) {
  const AxisFrame& frame = ctx_.workingFrame;
  AxisFrame axesOnly = frame;
  axesOnly.axisOrigin = Vec3{};
  // One result per moved point, in the same order; a point with no result stays empty.
  std::vector<std::optional<NearestSurface>> found(moved.size());
  for (std::size_t i = 0; i < moved.size(); ++i) {
    found[i] = nearestSurfaceOf(ctx_, feet_, localToGlobal(frame, moved[i]));
  }

  // The signs are decided only once, from whatever the first set of moved points finds.
  const bool first = outward_.empty();
  if (first) {
    // The side most points of each surface lie on, where the material does not tell it; a tie
    // (or no point) counts for the side the normal points to.
    std::vector<int> balance(ctx_.surfaces.size(), 0);
    std::vector<int> before(ctx_.surfaces.size(), 0), behind(ctx_.surfaces.size(), 0);
    std::vector<bool> far(ctx_.surfaces.size(), false);
    for (const auto& n : found) {
      // A minSurId of 0 means no surface was found; surface ids are 1-based, hence the -1 below.
      if (!n || n->minSurId == 0 || !n->normal) continue;
      // A missing foot direction counts as the zero vector, so its dot product is 0 and the point
      // counts as a tie.
      const Vec3 g = n->footDir ? *n->footDir : Vec3{};
      const double along = dotVec(g, *n->normal);
      const auto s = static_cast<std::size_t>(n->minSurId - 1);
      balance[s] += along > 0 ? 1 : (along < 0 ? -1 : 0);
      before[s] += along > 0 ? 1 : 0;
      behind[s] += along < 0 ? 1 : 0;
      if (n->minDist > 2.0 * ctx_.settings.probe) far[s] = true;
    }
    outward_.assign(ctx_.surfaces.size(), 1);
    for (std::size_t s = 0; s < ctx_.surfaces.size(); ++s) {
      const int material = ctx_.surfaces[s].materialSide;
      if (material != 0) {
        outward_[s] = material;
      } else if (ctx_.settings.normalsOutward) {
        outward_[s] = 1;
      } else {
        // Example: 3 points in front and 2 behind give a balance of 1 and sign +1; with a positive
        // probe, points on both sides make the surface doubtful.
        outward_[s] = balance[s] >= 0 ? 1 : -1;
        if (ctx_.settings.probe > 0.0 && ((before[s] > 0 && behind[s] > 0) || far[s])) {
          doubtful_.push_back(s);
        }
      }
    }
  }

  const double probe = ctx_.settings.probe;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    FootAnswer& a = answers[i];
    // Each answer is reset first, so a left-out point has found false and only whyLeftOut set.
    // answers must hold at least moved.size() entries.
    a = FootAnswer{};
    const auto& n = found[i];
    if (!n) {
      a.whyLeftOut = "点を作成できません";
      continue;
    }
    if (n->minSurId == 0) {
      a.whyLeftOut = "面が見つかりません";
      continue;
    }
    if (!n->normal) {
      a.whyLeftOut = "法線を取得できません";
      continue;
    }
    const double s = outward_[static_cast<std::size_t>(n->minSurId - 1)];
    const Vec3 normal = normVec(*n->normal);
    const Vec3 out{s * normal.X, s * normal.Y, s * normal.Z};
    const Vec3 g = localToGlobal(frame, moved[i]);
    a.found = true;
    a.reference = n->minSurId;
    // The difference vector projected on the outward normal, less the probe radius; only surfaces
    // found with a normal reach this line.
    a.deviation = dotVec(diffVec(n->zahyouSvMin, g), out) - probe;
    // The normal is mapped with the axes only, since a gradient is a direction and must not pick
    // up the frame origin.
    a.deviationGradient = globalToLocal(axesOnly, out);
    a.residualCount = 1;
    a.residual[0] = a.deviation;
    a.residualGradient[0] = a.deviationGradient;
  }
}

}  // namespace verolin
