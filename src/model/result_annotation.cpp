#include "model/result_annotation.h"

#include <cmath>

#include "hosts/cad_host.h"
#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "model/surface_normal.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

std::size_t ColumnOf(JudgeClass judgeClass) {
  switch (judgeClass) {
    case JudgeClass::pass:
      return 0;
    case JudgeClass::over:
      return 1;
    case JudgeClass::under:
      return 2;
  }
  return 1;
}

// Empties the selection and selects the given elements; the visual properties of the selection,
// or none when the selection could not be made.
template <class... Elements>
VisPropertiesHandle Select(CadHost& cad, SelectionHandle selection, Elements... elements) {
  VisPropertiesHandle vis;
  IgnoreHostFailure([&] { cad.SelectionClear(selection); });
  (
      [&] {
        if (elements) IgnoreHostFailure([&] { cad.SelectionAdd(selection, elements); });
      }(),
      ...);
  IgnoreHostFailure([&] { vis = cad.VisPropertiesOf(selection); });
  return vis;
}

// A point at a run-unit position: created in millimetres, appended, computed with the part.
ElementHandle PlacePoint(RunContext& ctx, const Vec3& p) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const double s = ctx.unitScale;
  ElementHandle point;
  IgnoreHostFailure([&] { point = cad.CreatePointXYZ(m.shapeFactory, p.X * s, p.Y * s, p.Z * s); });
  if (!point) return point;
  IgnoreHostFailure([&] { cad.AppendShape(m.geomSet, point); });
  IgnoreHostFailure([&] { cad.UpdateElement(m.part, point); });
  IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
  return point;
}

// Appends and computes a constructed line. A line the host cannot compute is deleted again, so
// that it cannot spoil the part's later updates or another point's marks.
ElementHandle KeepIfComputed(RunContext& ctx, ElementHandle line) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  if (!line) return line;
  IgnoreHostFailure([&] { cad.AppendShape(m.geomSet, line); });
  if (!IgnoreHostFailure([&] { cad.UpdateElement(m.part, line); })) {
    IgnoreHostFailure([&] { cad.DeleteShape(m.shapeFactory, line); });
    return ElementHandle{};
  }
  IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
  return line;
}

// Unit normal of the surface at the foot point element; none when the host cannot make it.
std::optional<Vec3> SurfaceNormalAt(RunContext& ctx, ElementHandle surface,
                                    ElementHandle footPoint) {
  return surfaceNormalAt(ctx.cad, ctx.model, surface,
                         [&] { return ctx.cad.MakeReference(ctx.model.part, footPoint); })
      .normal;
}

}  // namespace

Rgb PointColour(JudgeClass judgeClass) {
  return pointColorTable[ColumnOf(judgeClass)];
}
Rgb TextColour(JudgeClass judgeClass) {
  return textColorTable[ColumnOf(judgeClass)];
}
Rgb DeviationLineColour(int band) {
  return deviationLineColorTable[static_cast<std::size_t>(band - 1)];
}

void MarkResultPoint(RunContext& ctx, ElementHandle resultPoint, JudgeClass judgeClass) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const Rgb c = PointColour(judgeClass);
  VisPropertiesHandle vis = Select(cad, m.docSelection, resultPoint);
  if (vis) IgnoreHostFailure([&] { cad.SetElementColour(vis, c.red, c.green, c.blue, 1); });
  IgnoreHostFailure([&] { cad.UpdatePart(m.part); });

  const int symbol = judgeClass == JudgeClass::pass ? kPassSymbol : kFailSymbol;
  vis = Select(cad, m.docSelection, resultPoint);
  if (vis) IgnoreHostFailure([&] { cad.SetPointSymbol(vis, symbol); });
  IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
}

void DrawDeviationLine(RunContext& ctx, const DeviationLine& line) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;

  const ElementHandle foot = PlacePoint(ctx, line.footPoint);

  std::optional<Vec3> direction = line.footDir;
  if (!direction && foot) direction = SurfaceNormalAt(ctx, line.surface, foot);
  if (!direction) {
    // No side to draw towards: no line and no end point.
    if (foot) IgnoreHostFailure([&] { cad.DeleteShape(m.shapeFactory, foot); });
    return;
  }
  Vec3 dir = *direction;
  if (line.judgeClass == JudgeClass::under) dir = Vec3{-dir.X, -dir.Y, -dir.Z};

  const double length = std::abs(line.gosa) * ctx.settings.scale;
  const Vec3& f = line.footPoint;
  const Vec3 endAt{f.X + length * dir.X, f.Y + length * dir.Y, f.Z + length * dir.Z};
  // A magnification that throws the end out of any sane range must not put NaN into the model.
  const bool finite = std::isfinite(endAt.X) && std::isfinite(endAt.Y) && std::isfinite(endAt.Z);
  const ElementHandle end = finite ? PlacePoint(ctx, endAt) : ElementHandle{};
  if (!end) {
    ++ctx.deviationLinesLeftOut;
    ctx.log.WriteLine("偏差線の終点(" + FormatGeneral(endAt.X) + ", " + FormatGeneral(endAt.Y) +
                      ", " + FormatGeneral(endAt.Z) + ")を作成できません。偏差線を省略しました。");
  }

  ReferenceHandle footRef, endRef;
  if (foot) IgnoreHostFailure([&] { footRef = cad.MakeReference(m.part, foot); });
  if (end) IgnoreHostFailure([&] { endRef = cad.MakeReference(m.part, end); });
  ElementHandle construction;
  if (footRef && endRef) {
    IgnoreHostFailure([&] { construction = cad.CreateLinePtPt(m.shapeFactory, footRef, endRef); });
  }
  construction = KeepIfComputed(ctx, construction);

  ElementHandle datum;
  if (construction) {
    ReferenceHandle constructionRef;
    IgnoreHostFailure([&] { constructionRef = cad.MakeReference(m.part, construction); });
    if (constructionRef) {
      IgnoreHostFailure([&] { datum = cad.CreateDatumLine(m.shapeFactory, constructionRef); });
    }
    datum = KeepIfComputed(ctx, datum);
    const bool deleted = constructionRef && IgnoreHostFailure([&] {
                           cad.DeleteShape(m.shapeFactory, constructionRef);
                         });
    if (!deleted) IgnoreHostFailure([&] { cad.DeleteShape(m.shapeFactory, construction); });
  }

  if (datum) {
    const VisPropertiesHandle vis = Select(cad, m.docSelection, datum);
    if (vis) {
      IgnoreHostFailure([&] { cad.SetLineType(vis, kDeviationLineType, 1); });
      IgnoreHostFailure([&] { cad.SetLineWidth(vis, ctx.settings.thickness, 1); });
    }
    IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
  }
  if (end) {
    const VisPropertiesHandle vis = Select(cad, m.docSelection, end);
    if (vis) IgnoreHostFailure([&] { cad.SetPointSymbol(vis, kLineEndSymbol); });
    IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
  }
  if (end || datum) {
    const Rgb c = DeviationLineColour(line.band);
    const VisPropertiesHandle vis = Select(cad, m.docSelection, end, datum);
    if (vis) IgnoreHostFailure([&] { cad.SetElementColour(vis, c.red, c.green, c.blue, 1); });
    IgnoreHostFailure([&] { cad.UpdatePart(m.part); });
  }
  if (foot) IgnoreHostFailure([&] { cad.DeleteShape(m.shapeFactory, foot); });
}

void AnnotateResultPoint(RunContext& ctx, ReferenceHandle resultPoint, const std::string& text,
                         JudgeClass judgeClass) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const TextAttributes& attributes = ctx.textAttributes;

  // Steps whose failure stops the run.
  const UserSurfaceHandle surface = cad.Generate(m.userSurfaces, resultPoint);
  const AnnotationFactoryHandle factory = cad.AnnotationFactoryOf(m.annotSet);
  const AnnotationHandle annotation =
      cad.CreateTextAnnotation(factory, surface, 0.0, 0.0, 0.0, true);
  const TextHandle textObject = cad.TextOf(annotation);
  cad.SetTextString(textObject, text);
  cad.UpdatePart(m.part);
  const Text2DHandle text2D = cad.Text2DOf(annotation);
  const LeadersHandle leaders = cad.LeadersOf(text2D);
  const LeaderHandle leader = cad.LeaderAt(leaders, 1);
  const auto [x, y] = cad.GetLeaderPoint(leader, 1);
  cad.MoveAnnotation(text2D, x, y);

  // From here on a failure leaves the annotation as it is.
  if (attributes.Hikidasi == 0) IgnoreHostFailure([&] { cad.RemoveLeader(leaders, 1); });
  IgnoreHostFailure([&] { cad.SetFontName(textObject, 0, 0, attributes.FontType); });
  IgnoreHostFailure([&] { cad.SetFontSize(textObject, 0, 0, attributes.FontSize); });
  IgnoreHostFailure([&] { cad.TransferToView(annotation, m.annotView); });
  const Rgb c = TextColour(judgeClass);
  VisPropertiesHandle vis;
  IgnoreHostFailure([&] { cad.SelectionClear(m.docSelection); });
  IgnoreHostFailure([&] { cad.SelectionAdd(m.docSelection, annotation); });
  IgnoreHostFailure([&] { vis = cad.VisPropertiesOf(m.docSelection); });
  if (vis) IgnoreHostFailure([&] { cad.SetElementColour(vis, c.red, c.green, c.blue, 1); });
}

}  // namespace verolin
