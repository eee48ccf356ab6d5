/*
 * Measures model points against the run's reference surfaces through the FootFinder and keeps only
 * the points that reach a surface and give a normal there. getNearSurface does the per-point work:
 * the feet on every surface, the nearest one through nearestSurfaceAmong, the normal through
 * getSurfaceNormal, and a design point set off from the foot by the probe along that normal.
 * prepareFitTargets carries the run's points from ctx.workingFrame into model coordinates,
 * measures them, and carries the answers back into the frame. Each failure is written to ctx.log
 * and only that point is dropped.
 */
#include "bestfit/fit_measurement.h"

#include "geometry/vector_ops.h"
#include "run/run_log.h"
#include "surface/find_nearest_surface.h"

namespace verolin {
namespace {

// Two log lines: the label alone, then the host's description and its code joined by a carriage
// return.
void LogError(RunContext& ctx, const std::string& label, const std::string& description,
              long code) {
  ctx.log.WriteLine(label);
  ctx.log.WriteLine(description + "\r" + "ErrCode : " + std::to_string(code));
}

// Picks the log label for the stage a projection failed at; datumPoint, none and any stage not
// listed all fall through to the "(3)" label.
const char* ProjectionLabel(ProjectionStage stage) {
  switch (stage) {
    case ProjectionStage::surfaceReference:
      return "[getNearSurface] Surface Reference(0-2)error";
    case ProjectionStage::createProjection:
      return "PT投影(1)error";
    case ProjectionStage::optionsOrAppend:
      return "PT投影(2-1)error";
    case ProjectionStage::updateProjection:
      return "PT投影(2-2)error";
    case ProjectionStage::updatePart:
      return "PT投影(2-3)error";
    case ProjectionStage::datumPoint:
    case ProjectionStage::none:
      break;
  }
  return "PT投影(3)error";
}

// The handles keep the order of ctx.surfaces.
std::vector<ElementHandle> ElementsOf(const std::vector<ReferenceSurface>& surfaces) {
  std::vector<ElementHandle> elements;
  elements.reserve(surfaces.size());
  for (const ReferenceSurface& s : surfaces) elements.push_back(s.element);
  return elements;
}

// Multiplies every coordinate by ctx.unitScale; each point handed to the FootFinder in this file
// goes through here, while the points kept and returned stay in the run unit.
Vec3 InMillimetres(const RunContext& ctx, const Vec3& p) {
  const double s = ctx.unitScale;
  return Vec3{p.X * s, p.Y * s, p.Z * s};
}

}  // namespace

SurfaceNormalResult getSurfaceNormal(RunContext& ctx, FootFinder& feet, ElementHandle surface,
                                     const Vec3& foot) {
  // The foot is scaled before the query. Only a surface-reference failure is logged here;
  // getNearSurface logs the construction failure itself.
  SurfaceNormalResult normal = feet.NormalAt(surface, InMillimetres(ctx, foot));
  if (normal.failedAt == NormalStage::surfaceReference) {
    LogError(ctx, "[getNearSurface] Surface Reference(0-2)error", normal.errorDescription,
             normal.errorCode);
  }
  return normal;
}

std::vector<NearSurfacePoint> getNearSurface(RunContext& ctx, FootFinder& feet,
                                             const std::vector<Vec3>& g) {
  std::vector<NearSurfacePoint> kept;
  const double probe = ctx.settings.probe;
  const std::vector<ElementHandle> elements = ElementsOf(ctx.surfaces);
  for (std::size_t i = 0; i < g.size(); ++i) {
    // 1-based, for the log lines only.
    const int number = static_cast<int>(i) + 1;
    const PointFeet measured = feet.NearestFeet(InMillimetres(ctx, g[i]), elements);
    if (!measured.measured) {
      LogError(ctx, "[getNearSurface] PT" + std::to_string(number) + " 点作成error",
               measured.errorDescription, measured.errorCode);
      // Only this point is skipped; the loop goes on with the rest.
      continue;
    }
    const NearestSurface nearest = nearestSurfaceAmong(
        measured.feet, g[i], ctx.surfaces, ctx.unitFlag, [&](const SurfaceProjection& failed) {
          LogError(ctx, ProjectionLabel(failed.failedAt), failed.errorDescription,
                   failed.errorCode);
        });
    // minSurId is 1-based and 0 means no surface was reached, which is why the lookup below uses
    // minSurId - 1.
    if (nearest.minSurId == 0) continue;

    const SurfaceNormalResult normal = getSurfaceNormal(
        ctx, feet, ctx.surfaces[static_cast<std::size_t>(nearest.minSurId - 1)].element,
        nearest.zahyouSvMin);
    if (!normal.normal) {
      // Another point's normal would pull this one towards the wrong place: leave it out.
      ctx.log.WriteLine("[getSurfaceNormal] PT" + std::to_string(number) +
                        " 法線取得error 補正対象外");
      if (normal.failedAt == NormalStage::construction) {
        ctx.log.WriteLine(normal.errorDescription + "\r" +
                          "ErrCode : " + std::to_string(normal.errorCode));
      }
      continue;
    }
    const Vec3& f = nearest.zahyouSvMin;
    const Vec3 n = normVec(*normal.normal);
    // The design point is the foot moved by probe along the unit normal, e.g. foot (10,0,0),
    // normal (0,0,1) and probe 2 give (10,0,2).
    kept.push_back({number, g[i], f, n, {f.X + n.X * probe, f.Y + n.Y * probe, f.Z + n.Z * probe}});
  }
  return kept;
}

std::optional<NearestSurface> nearestSurfaceOf(RunContext& ctx, FootFinder& feet, const Vec3& g) {
  // Every surface is asked: the geometry port measures the point as getNearSurface does.
  const PointFeet measured = feet.NearestFeet(InMillimetres(ctx, g), ElementsOf(ctx.surfaces));
  // No failure callback is passed below, so unlike getNearSurface nothing is logged for surfaces
  // that cannot be measured.
  if (!measured.measured) return std::nullopt;
  return nearestSurfaceAmong(measured.feet, g, ctx.surfaces, ctx.unitFlag);
}

std::vector<FitTarget> prepareFitTargets(RunContext& ctx, FootFinder& feet) {
  const AxisFrame& frame = ctx.workingFrame;
  // A copy of the frame with a zero origin, so that converting the normal rotates it without
  // adding the frame's translation.
  AxisFrame axesOnly = frame;
  axesOnly.axisOrigin = Vec3{};
  std::vector<Vec3> g;
  g.reserve(static_cast<std::size_t>(ctx.points.ptCnt));
  for (int i = 0; i < ctx.points.ptCnt; ++i) {
    // Points are taken from index 0 to ptCnt - 1 with at(), which throws if ptCnt exceeds the
    // stored points.
    g.push_back(localToGlobal(frame, ctx.points.ptData.at(static_cast<std::size_t>(i))));
  }
  std::vector<FitTarget> targets;
  for (const NearSurfacePoint& p : getNearSurface(ctx, feet, g)) {
    FitTarget t;
    t.measPt = globalToLocal(frame, p.point);
    t.footPt = globalToLocal(frame, p.footPt);
    // Normalised again after the change of axes.
    t.normal = normVec(globalToLocal(axesOnly, p.normal));
    const double probe = ctx.settings.probe;
    // The design point is rebuilt in frame coordinates from the frame foot and frame normal
    // instead of converting the model design point.
    t.designPt = {t.footPt.X + t.normal.X * probe, t.footPt.Y + t.normal.Y * probe,
                  t.footPt.Z + t.normal.Z * probe};
    targets.push_back(t);
  }
  return targets;
}

}  // namespace verolin
