#include "surface/match_surface_points.h"

#include <string>

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "model/result_annotation.h"
#include "run/progress.h"
#include "surface/find_nearest_surface.h"
#include "surface/judge_deviation.h"

namespace verolin {
namespace {

struct PlacedPoint {
  ElementHandle element;
  ReferenceHandle reference;
};

// The point's result element at p (run unit). A failure stops the run: a point without its
// result element could not be searched, marked or annotated.
PlacedPoint PlaceResultPoint(RunContext& ctx, const Vec3& p) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const double s = ctx.unitScale;
  PlacedPoint placed;
  placed.element = cad.CreatePointXYZ(m.shapeFactory, p.X * s, p.Y * s, p.Z * s);
  cad.AppendShape(m.geomSet, placed.element);
  cad.UpdateElement(m.part, placed.element);
  cad.UpdatePart(m.part);
  placed.reference = cad.MakeReference(m.part, placed.element);
  return placed;
}

}  // namespace

StepResult matchSurfacePoints(RunContext& ctx, const SurfaceRowWriter& writeRow) {
  const RunSettings& settings = ctx.settings;
  const int ptCnt = ctx.points.ptCnt;
  PointProgressText progressText(ptCnt);
  for (int j = 1; j <= ptCnt; ++j) {
    const Vec3 row = ctx.points.ptData.at(static_cast<std::size_t>(j - 1));
    const Vec3 p = localToGlobal(ctx.workingFrame, row);
    const PlacedPoint placed = PlaceResultPoint(ctx, p);

    const NearestSurface nearest =
        findNearestSurface(ctx.cad, ctx.model, placed.reference, p, ctx.surfaceNames, ctx.unitFlag);

    PointResult result;
    result.pointNumber = j;
    result.measured = row;
    result.gosa = surfaceDeviation(nearest.minSurId, nearest.minDist, settings.probe);
    result.minSurName = nearest.minSurName;
    const Judgement judgement = judgeDeviation(result.gosa, settings.limitMin, settings.limitMax);
    result.mark = judgement.mark;
    result.judgeClass = judgement.judgeClass;

    if (nearest.minSurId != 0 && settings.deviationLines()) {
      DeviationLine line;
      line.footPoint = nearest.zahyouSvMin;
      line.footDir = nearest.footDir;
      line.surfaceName = nearest.minSurName;
      line.gosa = result.gosa;
      line.judgeClass = result.judgeClass;
      line.band = deviationBand(result.gosa, settings.limitMin, settings.limitMax);
      DrawDeviationLine(ctx, line);
    }
    if (result.judgeClass == JudgeClass::pass) ++ctx.passCount;
    MarkResultPoint(ctx, placed.element, result.judgeClass);

    result.ptName = "PT" + std::to_string(j);
    if (settings.displayUpdate()) {
      AnnotateResultPoint(ctx, placed.reference, result.ptName, result.judgeClass);
    }
    if (settings.designValues() && nearest.minSurId != 0) {
      result.expectedPoint =
          expectedPoint(nearest.zahyouSvMin, p, settings.probe, ctx.workingFrame);
    }

    writeRow(ctx, result);
    ++ctx.resultRow;

    ShowProgressText(ctx, progressText.For(j));
    ctx.progress = MatchingProgressValue(j, ptCnt);
    ShowProgressValue(ctx);
    if (CheckCancel(ctx)) return StepResult::EndRun;
  }
  return StepResult::Continue;
}

}  // namespace verolin
