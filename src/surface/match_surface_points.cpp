/*
 * Runs every measured point through one pass. Each point is converted from the working frame to
 * model coordinates and placed as a result mark. It is then matched to its nearest surface, signed
 * and judged, and optionally drawn as a deviation line, annotated and given an expected point,
 * before being written as a row. ctx.passCount, ctx.resultRow and the progress are advanced per
 * point. Side findings are gathered in a SideTally and logged once, both when the loop finishes
 * and when it is cancelled.
 */
#include "surface/match_surface_points.h"

#include <string>
#include <vector>

#include "geometry/vector_ops.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "hosts/result_marks.h"
#include "model/result_annotation.h"
#include "run/number_text.h"
#include "run/progress.h"
#include "run/run_log.h"
#include "surface/centre_side.h"
#include "surface/find_nearest_surface.h"
#include "surface/judge_deviation.h"

namespace verolin {
namespace {

// The point's result mark at p (run unit). A failure stops the run: a point without its result
// element could not be searched, marked or annotated.
ElementHandle PlaceResultPoint(RunContext& ctx, ResultMarks& marks, const Vec3& p) {
  // p is in the run unit and is multiplied by ctx.unitScale before placing.
  const double s = ctx.unitScale;
  const PlacedResultPoint made =
      marks.PlaceResultPoint(ctx.model.geomSet, Vec3{p.X * s, p.Y * s, p.Z * s});
  // A failed placement throws out of the loop before this point is searched, so no row is written
  // for it.
  ThrowUnlessMade(made.outcome);
  return made.point;
}

// Names every point whose deviation may mislead, and how many there are.
void LogSideFindings(RunContext& ctx, const std::vector<SideFinding>& findings) {
  for (const SideFinding& f : findings) {
    ctx.log.WriteLine(std::string(f.inside ? "探針中心が材料内: " : "探針中心が面の反対側: ") +
                      "PT" + std::to_string(f.pointNumber) + "  " + f.surfaceName + "  偏差 " +
                      FormatGeneral(f.gosa) + (f.inside ? "" : " (材料側が不明のため符号なし)"));
  }
  // The count line is written only when something was named.
  if (!findings.empty()) ctx.log.WriteLine(SideFindingCounts(findings));
  // Stored even when empty, replacing whatever ctx.sideFindings held.
  ctx.sideFindings = findings;
}

}  // namespace

StepResult matchSurfacePoints(RunContext& ctx, FootFinder& feet, ReferenceGeometry& geometry,
                              ResultMarks& marks, const SurfaceRowWriter& writeRow) {
  const RunSettings& settings = ctx.settings;
  const int ptCnt = ctx.points.ptCnt;
  PointProgressText progressText(ptCnt);
  SideTally tally(ctx.surfaces.size());
  for (int j = 1; j <= ptCnt; ++j) {
    // at() throws if ptData holds fewer than ptCnt rows.
    const Vec3 row = ctx.points.ptData.at(static_cast<std::size_t>(j - 1));
    const Vec3 p = localToGlobal(ctx.workingFrame, row);
    const ElementHandle placed = PlaceResultPoint(ctx, marks, p);

    const NearestSurface nearest =
        findNearestSurface(feet, p, ctx.surfaces, ctx.unitFlag, {}, &geometry);
    const ReferenceSurface* surface =
        nearest.minSurId != 0 ? &ctx.surfaces[static_cast<std::size_t>(nearest.minSurId - 1)]
                              : nullptr;
    // Without a surface the material side is passed as 0, so the centre side stays unknown.
    const CentreSide side = centreSide(nearest, surface != nullptr ? surface->materialSide : 0,
                                       settings.normalsOutward);

    PointResult result;
    result.pointNumber = j;
    result.measured = row;
    // Without a surface this is 9999.0, judged against the limits like any other value.
    result.gosa = signedSurfaceDeviation(nearest, side, settings.probe);
    result.minSurName = nearest.minSurName;
    const Judgement judgement = judgeDeviation(result.gosa, settings.limitMin, settings.limitMax);
    result.mark = judgement.mark;
    result.judgeClass = judgement.judgeClass;
    if (surface != nullptr) {
      tally.Add(nearest.minSurId, side, {j, nearest.minSurName, result.gosa, false});
      // For surfaces flagged sharedName the log also gives the surface number beside its name.
      if (ctx.surfaces[static_cast<std::size_t>(nearest.minSurId - 1)].sharedName) {
        ctx.log.WriteLine("PT" + std::to_string(j) + " → " + nearest.minSurName + " (" +
                          std::to_string(nearest.minSurId) + " 番目のサーフェス)");
      }
    }
    const std::optional<Vec3> outward = outwardDirection(nearest, side);

    // Lines are drawn only for points with a surface; the band comes from the same limits as the
    // judgement.
    if (surface != nullptr && settings.deviationLines()) {
      DeviationLine line;
      line.footPoint = nearest.zahyouSvMin;
      line.footDir = outward;
      line.surface = surface->element;
      line.gosa = result.gosa;
      line.judgeClass = result.judgeClass;
      line.band = deviationBand(result.gosa, settings.limitMin, settings.limitMax);
      DrawDeviationLine(ctx, marks, line);
    }
    if (result.judgeClass == JudgeClass::pass) ++ctx.passCount;
    MarkResultPoint(marks, placed, result.judgeClass);

    result.ptName = "PT" + std::to_string(j);
    if (settings.displayUpdate()) {
      AnnotateResultPoint(ctx, marks, placed, result.ptName, result.judgeClass);
    }
    if (settings.designValues() && surface != nullptr) {
      // The nominal probe centre lies one radius out of the material; for a centre inside it
      // the direction towards the centre points the other way, so the mirror image serves.
      const Vec3& f = nearest.zahyouSvMin;
      // Mirroring p through the foot flips the direction: f (0,0,0) and p (0,0,-0.3) give
      // (0,0,0.3).
      const Vec3 towards = side.inside() ? Vec3{2 * f.X - p.X, 2 * f.Y - p.Y, 2 * f.Z - p.Z} : p;
      result.expectedPoint = expectedPoint(f, towards, settings.probe, ctx.workingFrame);
    }

    writeRow(ctx, result);
    // The row is advanced after writing, as SurfaceRowWriter expects.
    ++ctx.resultRow;

    ShowProgressText(ctx, progressText.For(j));
    ctx.progress = MatchingProgressValue(j, ptCnt);
    ShowProgressValue(ctx);
    // Cancel is checked after the row and progress, so every finished point is written and its
    // side findings logged before EndRun.
    if (CheckCancel(ctx)) {
      LogSideFindings(ctx, tally.Findings());
      return StepResult::EndRun;
    }
  }
  LogSideFindings(ctx, tally.Findings());
  return StepResult::Continue;
}

}  // namespace verolin
