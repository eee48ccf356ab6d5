#pragma once
// The best fit's one measurement of the measured points against the reference surfaces, each
// foot asked of the geometry port in one call, and the targets formed from it. Every host failure
// is caught and logged; a point or surface that cannot be measured is left out and the run goes on.

#include <optional>
#include <string>
#include <vector>

#include "bestfit/fit_target.h"
#include "geometry/vec3.h"
#include "hosts/nearest_foot.h"
#include "run/run_context.h"
#include "surface/find_nearest_surface.h"

namespace verolin {

// A point that reached a surface; model coordinates, run unit.
struct NearSurfacePoint {
  int pointNumber = 0;  // 1-based, for the log only
  Vec3 point;
  Vec3 footPt;
  Vec3 normal;  // unit, the surface's own orientation
  Vec3 designPt;
};

// Each model point g[i] in turn: its feet on every surface, the nearest surface exactly as the
// matching loop finds it (logging every surface that could not be measured), then the surface
// normal at the foot point. A point that cannot be measured or whose normal cannot be obtained is
// logged and left out.
std::vector<NearSurfacePoint> getNearSurface(RunContext& ctx, FootFinder& feet,
                                             const std::vector<Vec3>& g);

// The normal of the surface at the foot point (model coordinates, run unit). Logs
// "[getNearSurface] Surface Reference(0-2)error" with the error line when the surface cannot be
// referenced.
SurfaceNormalResult getSurfaceNormal(RunContext& ctx, FootFinder& feet, ElementHandle surface,
                                     const Vec3& foot);

// The nearest surface of model point g (run unit), measured as getNearSurface measures it but
// logging nothing; none when the point cannot be measured.
std::optional<NearestSurface> nearestSurfaceOf(RunContext& ctx, FootFinder& feet, const Vec3& g);

// Measures the run's points through ctx.workingFrame and forms the targets in frame coordinates:
// the normal is the model normal expressed in the frame.
std::vector<FitTarget> prepareFitTargets(RunContext& ctx, FootFinder& feet);

}  // namespace verolin
