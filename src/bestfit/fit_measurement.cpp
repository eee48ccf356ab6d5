#include "bestfit/fit_measurement.h"

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "run/run_log.h"
#include "surface/find_nearest_surface.h"

namespace verolin {
namespace {

void LogError(RunContext& ctx, const std::string& label, const std::string& description,
              long code) {
  ctx.log.WriteLine(label);
  ctx.log.WriteLine(description + "\r" + "ErrCode : " + std::to_string(code));
}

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

struct TemporaryPoint {
  ElementHandle element;
  ReferenceHandle reference;
  std::string errorDescription;
  long errorCode = 0;
};

// A point element at p (run unit), appended, computed with the part, and its reference.
TemporaryPoint PlaceTemporaryPoint(RunContext& ctx, const Vec3& p) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const double s = ctx.unitScale;
  TemporaryPoint t;
  try {
    t.element = cad.CreatePointXYZ(m.shapeFactory, p.X * s, p.Y * s, p.Z * s);
    cad.AppendShape(m.geomSet, t.element);
    cad.UpdateElement(m.part, t.element);
    cad.UpdatePart(m.part);
    t.reference = cad.MakeReference(m.part, t.element);
  } catch (const HostError& e) {
    t.reference = ReferenceHandle{};
    t.errorDescription = e.description();
    t.errorCode = e.code();
  }
  return t;
}

void RemoveTemporaryPoint(RunContext& ctx, const TemporaryPoint& t) {
  if (t.element) IgnoreHostFailure([&] { ctx.cad.DeleteShape(ctx.model.shapeFactory, t.element); });
}

}  // namespace

SurfaceNormal getSurfaceNormal(RunContext& ctx, ElementHandle surface, const Vec3& foot) {
  TemporaryPoint point;
  SurfaceNormal normal = surfaceNormalAt(ctx.cad, ctx.model, surface, [&] {
    point = PlaceTemporaryPoint(ctx, foot);
    if (!point.reference) throw HostError(point.errorDescription, point.errorCode);
    return point.reference;
  });
  if (normal.failedAt == NormalStage::surfaceReference) {
    LogError(ctx, "[getNearSurface] Surface Reference(0-2)error", normal.errorDescription,
             normal.errorCode);
  }
  RemoveTemporaryPoint(ctx, point);
  return normal;
}

std::vector<NearSurfacePoint> getNearSurface(RunContext& ctx, FootFinder& feet,
                                             const std::vector<Vec3>& g) {
  std::vector<NearSurfacePoint> kept;
  const double probe = ctx.settings.probe;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const TemporaryPoint point = PlaceTemporaryPoint(ctx, g[i]);
    if (!point.reference) {
      LogError(ctx, "[getNearSurface] PT" + std::to_string(number) + " 点作成error",
               point.errorDescription, point.errorCode);
      RemoveTemporaryPoint(ctx, point);
      continue;
    }
    const NearestSurface nearest = findNearestSurface(
        feet, g[i], ctx.surfaces, ctx.unitFlag, [&](const SurfaceProjection& failed) {
          LogError(ctx, ProjectionLabel(failed.failedAt), failed.errorDescription,
                   failed.errorCode);
        });
    RemoveTemporaryPoint(ctx, point);
    if (nearest.minSurId == 0) continue;

    const SurfaceNormal normal =
        getSurfaceNormal(ctx, ctx.surfaces[static_cast<std::size_t>(nearest.minSurId - 1)].element,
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
    kept.push_back({number, g[i], f, n, {f.X + n.X * probe, f.Y + n.Y * probe, f.Z + n.Z * probe}});
  }
  return kept;
}

std::optional<NearestSurface> nearestSurfaceOf(RunContext& ctx, FootFinder& feet, const Vec3& g) {
  // The temporary point stays, and every surface is asked, also where the geometry port finds
  // the feet: the numbers in the names the model engine gives the result marks count them.
  const TemporaryPoint point = PlaceTemporaryPoint(ctx, g);
  if (!point.reference) {
    RemoveTemporaryPoint(ctx, point);
    return std::nullopt;
  }
  NearestSurface nearest = findNearestSurface(feet, g, ctx.surfaces, ctx.unitFlag);
  RemoveTemporaryPoint(ctx, point);
  return nearest;
}

std::vector<FitTarget> prepareFitTargets(RunContext& ctx, FootFinder& feet) {
  const AxisFrame& frame = ctx.workingFrame;
  AxisFrame axesOnly = frame;
  axesOnly.axisOrigin = Vec3{};
  std::vector<Vec3> g;
  g.reserve(static_cast<std::size_t>(ctx.points.ptCnt));
  for (int i = 0; i < ctx.points.ptCnt; ++i) {
    g.push_back(localToGlobal(frame, ctx.points.ptData.at(static_cast<std::size_t>(i))));
  }
  std::vector<FitTarget> targets;
  for (const NearSurfacePoint& p : getNearSurface(ctx, feet, g)) {
    FitTarget t;
    t.measPt = globalToLocal(frame, p.point);
    t.footPt = globalToLocal(frame, p.footPt);
    t.normal = normVec(globalToLocal(axesOnly, p.normal));
    const double probe = ctx.settings.probe;
    t.designPt = {t.footPt.X + t.normal.X * probe, t.footPt.Y + t.normal.Y * probe,
                  t.footPt.Z + t.normal.Z * probe};
    targets.push_back(t);
  }
  return targets;
}

}  // namespace verolin
