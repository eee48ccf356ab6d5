#include "hole/match_hole_points.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vector_ops.h"
#include "hole/reference_lines.h"
#include "hosts/ignore_host_failure.h"
#include "hosts/result_marks.h"
#include "model/result_annotation.h"
#include "run/progress.h"
#include "run/run_log.h"
#include "surface/judge_deviation.h"

namespace verolin {
namespace {

// The point's result mark at g (run unit); none when it could not be made. The failure stops the
// run at the first point and is tolerated (told to the listener) after it.
ElementHandle PlaceResultPoint(RunContext& ctx, ResultMarks& marks, const Vec3& g,
                               bool tolerating) {
  const double s = ctx.unitScale;
  const PlacedResultPoint placed =
      marks.PlaceResultPoint(ctx.model.geomSet, Vec3{g.X * s, g.Y * s, g.Z * s});
  if (!tolerating) ThrowUnlessMade(placed.outcome);
  for (const MarkFailure& f : placed.outcome.failures) IgnoredFailureListener::Tell(f.AsError());
  return placed.point;
}

// What the loop is doing when a tolerated failure happens, for its log line.
struct Stage {
  const char* what = "";
};

// "PT" and j written into `name`, without the temporaries of a concatenation.
void SetPointName(std::string& name, int j) {
  char text[16] = {'P', 'T'};
  const auto end = std::to_chars(text + 2, text + sizeof text, j).ptr;
  name.assign(text, end);
}

// The line in frame coordinates, where the deviation is taken.
Line3 LineInFrame(const AxisFrame& frame, const Line3& line) {
  Line3 local;
  local.point = globalToLocal(frame, line.point);
  local.direction =
      Vec3{dotVec(frame.axisVecX, line.direction), dotVec(frame.axisVecY, line.direction),
           dotVec(frame.axisVecZ, line.direction)};
  return local;
}

}  // namespace

StepResult matchHolePoints(RunContext& ctx, ResultMarks& marks, const HoleRowWriter& writeRow) {
  const RunSettings& settings = ctx.settings;
  const int ptCnt = ctx.points.ptCnt;
  int j = 0;
  Stage stage;
  bool tolerating = false;
  std::vector<Line3> linesInFrame;  // by line number - 1; the frame does not move during the loop
  // Each point's nearest line is a matter of arithmetic alone: found for all points at once, once
  // the lines are read, where batches of points keep the search in vector registers.
  std::vector<Vec3> globals(static_cast<std::size_t>(ptCnt));
  for (std::size_t i = 0; i < globals.size(); ++i) {
    globals[i] = localToGlobal(ctx.workingFrame, ctx.points.ptData.at(i));
  }
  std::vector<NearestLineNumber> nearestOf;
  // Tolerated failures must not pass unseen: each is written to the run log, naming the point
  // and what was being done.
  const IgnoredFailureListener listener([&](const HostError& e) {
    if (!tolerating) return;
    ctx.log.WriteLine("[matchHolePoints] PT" + std::to_string(j) + " " + stage.what + " error");
    ctx.log.WriteLine(e.description() + "\r" + "ErrCode : " + std::to_string(e.code()));
  });
  PointProgressText progressText(ptCnt);

  for (j = 1; j <= ptCnt; ++j) {
    const Vec3& p = ctx.points.ptData[static_cast<std::size_t>(j - 1)];
    const Vec3& g = globals[static_cast<std::size_t>(j - 1)];
    stage = {"result point"};
    const ElementHandle placed = PlaceResultPoint(ctx, marks, g, tolerating);
    tolerating = true;

    if (j == 1) {
      std::vector<std::optional<Line3>> lines;
      for (const ReferenceLine& line : ctx.lines)
        lines.push_back(lineInRunUnit(line, ctx.unitScale));
      nearestOf = nearestLineSearch(globals, lineTable(lines));
      for (const auto& line : lines) linesInFrame.push_back(LineInFrame(ctx.workingFrame, *line));
    }
    const NearestLineNumber& nearest = nearestOf[static_cast<std::size_t>(j - 1)];
    HoleRow row;
    row.pointNumber = j;
    row.measured = p;
    if (nearest.minLineId != 0) {
      row.gosa = nearest.dist;
      row.lineName = ctx.lines[static_cast<std::size_t>(nearest.minLineId - 1)].name;
      if (ctx.lines[static_cast<std::size_t>(nearest.minLineId - 1)].sharedName) {
        // The row cannot tell same-named lines apart; the log says which one it was.
        ctx.log.WriteLine("PT" + std::to_string(j) + " → " + row.lineName + " (" +
                          std::to_string(nearest.minLineId) + " 番目の直線)");
      }
      const Line3& local = linesInFrame[static_cast<std::size_t>(nearest.minLineId - 1)];
      row.deviation = diffVec(projPtOnLine(local, p), p);
    }
    Judgement judgement = judgeDeviation(row.gosa, settings.limitMin, settings.limitMax);
    row.mark = std::move(judgement.mark);
    if (judgement.judgeClass == JudgeClass::pass) ++ctx.passCount;

    stage = {"marks"};
    if (placed) MarkResultPoint(marks, placed, judgement.judgeClass);
    SetPointName(row.ptName, j);
    if (settings.displayUpdate() && placed) {
      stage = {"annotation"};
      IgnoreHostFailure(
          [&] { AnnotateResultPoint(ctx, marks, placed, row.ptName, judgement.judgeClass); });
    }
    stage = {"row"};
    writeRow(ctx, row);
    ++ctx.resultRow;

    ShowProgressText(ctx, progressText.For(j));
    ctx.progress = MatchingProgressValue(j, ptCnt);
    ShowProgressValue(ctx);
    if (CheckCancel(ctx)) return StepResult::EndRun;
  }
  return StepResult::Continue;
}

}  // namespace verolin
