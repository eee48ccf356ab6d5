/*
 * Picks mark colours from the judgement and band tables and turns run-unit geometry into
 * millimetre marks for ResultMarks. Failures that the port reports beside a mark go to
 * IgnoredFailureListener, and the run goes on; only a note that was not made throws.
 * DrawDeviationLine computes the end point itself when it knows the direction. Otherwise it takes
 * the end the port reports, so that it can log an end point that was not made.
 */
#include "model/result_annotation.h"

#include <cmath>

#include "hosts/ignore_host_failure.h"
#include "hosts/result_marks.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

// The columns follow the table order: pass, over, under.
std::size_t ColumnOf(JudgeClass judgeClass) {
  switch (judgeClass) {
    case JudgeClass::pass:
      return 0;
    case JudgeClass::over:
      return 1;
    case JudgeClass::under:
      return 2;
  }
  // A value outside the three cases falls back to the over column.
  return 1;
}

// Every failure of a mark that the run goes on without is told, as a swallowed host failure is.
void TellIgnored(const std::vector<MarkFailure>& failures) {
  for (const MarkFailure& f : failures) IgnoredFailureListener::Tell(f.AsError());
}

// The scale is ctx.unitScale: 1 in millimetres, 25.4 in inches.
Vec3 InMillimetres(const Vec3& v, double scale) {
  return Vec3{v.X * scale, v.Y * scale, v.Z * scale};
}

}  // namespace

Rgb PointColour(JudgeClass judgeClass) {
  return pointColorTable[ColumnOf(judgeClass)];
}
Rgb TextColour(JudgeClass judgeClass) {
  return textColorTable[ColumnOf(judgeClass)];
}
Rgb DeviationLineColour(int band) {
  // Bands 1..5 map to indices 0..4, so band 3 takes index 2.
  return deviationLineColorTable[static_cast<std::size_t>(band - 1)];
}

void MarkResultPoint(ResultMarks& marks, ElementHandle resultPoint, JudgeClass judgeClass) {
  const int symbol = judgeClass == JudgeClass::pass ? kPassSymbol : kFailSymbol;
  TellIgnored(marks.StyleResultPoint(resultPoint, {PointColour(judgeClass), symbol}).failures);
}

void DrawDeviationLine(RunContext& ctx, ResultMarks& marks, const DeviationLine& line) {
  const double s = ctx.unitScale;
  // The length is in the run unit: a gosa of -0.2 with a scale of 10 gives 2.
  const double length = std::abs(line.gosa) * ctx.settings.scale;
  const Vec3& f = line.footPoint;

  DeviationLineMark mark;
  mark.footMm = InMillimetres(f, s);
  mark.surface = line.surface;
  mark.lengthMm = length * s;
  mark.reversed = line.judgeClass == JudgeClass::under;
  mark.colour = DeviationLineColour(line.band);
  mark.lineType = kDeviationLineType;
  mark.width = ctx.settings.thickness;
  mark.endSymbol = kLineEndSymbol;
  std::optional<Vec3> endAt;  // run unit, where the direction is known here
  if (line.footDir) {
    Vec3 dir = *line.footDir;
    if (mark.reversed) dir = Vec3{-dir.X, -dir.Y, -dir.Z};
    // With foot (0,0,0), direction (0,0,1) and length 2, the end is (0,0,2); for under it is
    // (0,0,-2).
    endAt = Vec3{f.X + length * dir.X, f.Y + length * dir.Y, f.Z + length * dir.Z};
    mark.endMm = InMillimetres(*endAt, s);
  }

  const DeviationLineOutcome drawn = marks.DrawDeviationLine(ctx.model.geomSet, mark);
  TellIgnored(drawn.failures);
  // The port found a direction, for example from the surface normal, but could not make the end
  // point. Its end is given in millimetres and is divided back into the run unit for the log.
  if (drawn.direction && !drawn.endPointMade) {
    // A magnification that throws the end out of any sane range leaves the line out.
    if (!endAt) endAt = Vec3{drawn.endMm.X / s, drawn.endMm.Y / s, drawn.endMm.Z / s};
    ++ctx.deviationLinesLeftOut;
    ctx.log.WriteLine("偏差線の終点(" + FormatGeneral(endAt->X) + ", " + FormatGeneral(endAt->Y) +
                      ", " + FormatGeneral(endAt->Z) + ")を作成できません。偏差線を省略しました。");
  }
}

void AnnotateResultPoint(RunContext& ctx, ResultMarks& marks, ElementHandle resultPoint,
                         const std::string& text, JudgeClass judgeClass) {
  const TextAttributes& attributes = ctx.textAttributes;
  NoteMark note;
  note.anchor = resultPoint;
  note.text = text;
  note.font = attributes.FontType;
  note.size = attributes.FontSize;
  // Any non-zero Hikidasi keeps the leader.
  note.leader = attributes.Hikidasi != 0;
  note.colour = TextColour(judgeClass);
  const MarkOutcome outcome = marks.AddNote(ctx.model.annotSet, ctx.model.annotView, note);
  // A note that could not be placed stops the run; a missing detail does not.
  ThrowUnlessMade(outcome);
  TellIgnored(outcome.failures);
}

}  // namespace verolin
