// The fake CAD host's marks port: each mark drawn into the fake model, each detail failing on
// demand under its own name.

#include <cmath>
#include <utility>

#include "fakes/fake_cad_host.h"
#include "fakes/fake_cad_host_ids.h"
#include "hosts/mark_steps.h"

namespace verolin::testing {
namespace {

using namespace fake;  // NOLINT: the fake host's own ids

bool Finite(const Vec3& v) {
  return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

FakeRgb ToFake(const Rgb& c) {
  return FakeRgb{c.red, c.green, c.blue};
}

}  // namespace

FakeElement& FakeCadHost::AddMarkPoint(const Vec3& pointMm) {
  // A non-finite point throws before any element is created, so nothing half-made is left behind.
  if (!Finite(pointMm)) Fail("point not finite");
  FakeElement& e = NewElement(FakeKind::Point, "Point");
  e.geometryType = 1;
  e.point = pointMm;
  e.computed = true;
  e.inSet = true;
  // Adding the id to setOrder_ makes the new point show up in later set listings, after the
  // elements already there.
  setOrder_.push_back(e.id);
  return e;
}

PlacedResultPoint FakeCadHost::PlaceResultPoint(GeometricSetHandle set, const Vec3& positionMm) {
  PlacedResultPoint placed;
  Essential(placed.outcome, [&] {
    failer.Record("PlaceResultPoint");
    if (set.id != kSetId) Fail("no such geometrical set");
    // This assignment comes last in the step, so placed.point stays default whenever the step
    // fails earlier.
    placed.point = ElementHandle{AddMarkPoint(positionMm).id};
  });
  return placed;
}

MarkOutcome FakeCadHost::StyleResultPoint(ElementHandle point, const PointStyle& style) {
  MarkOutcome outcome;
  // Colour and symbol are separate attempts: a failing colour still lets the symbol be set, and
  // both failures are collected.
  Attempt(outcome.failures, [&] {
    failer.Record("PointColour");
    Live(point.id).colour = ToFake(style.colour);
  });
  Attempt(outcome.failures, [&] {
    failer.Record("PointSymbol");
    Live(point.id).symbol = style.symbol;
  });
  return outcome;
}

DeviationLineOutcome FakeCadHost::DrawDeviationLine(GeometricSetHandle set,
                                                    const DeviationLineMark& line) {
  DeviationLineOutcome out;
  std::vector<MarkFailure>& failures = out.failures;
  // A wrong set is rejected before any step is recorded, so no named failure applies to it.
  if (set.id != kSetId) {
    out.direction = false;
    failures.push_back(MarkFailure{"no such geometrical set", kFailCode});
    return out;
  }
  const Vec3& foot = line.footMm;
  Vec3 end;
  // An explicit end wins. Otherwise the end is foot + l·normal, where l is negated when reversed.
  // For example, foot (0,0,0), normal (0,0,1), length 5 and reversed give (0,0,-5).
  if (line.endMm) {
    end = *line.endMm;
  } else {
    std::optional<Vec3> normal;
    Attempt(failures, [&] {
      failer.Record("FootNormal");
      const FakeElement& s = Live(line.surface.id);
      if (s.kind != FakeKind::Surface || !s.surface.normal) Fail("normal: not a surface");
      normal = s.surface.normal(foot);
      if (!normal) Fail("normal: none at the point");
    });
    // Without a normal there is no direction and nothing is drawn. The collected failure explains
    // why.
    if (!normal) {
      out.direction = false;
      return out;
    }
    const double l = line.reversed ? -line.lengthMm : line.lengthMm;
    end = Vec3{foot.X + l * normal->X, foot.Y + l * normal->Y, foot.Z + l * normal->Z};
  }
  out.endMm = end;

  FakeElement* endPoint = nullptr;
  Attempt(failures, [&] {
    failer.Record("DeviationEndPoint");
    endPoint = &AddMarkPoint(end);
  });
  out.endPointMade = endPoint != nullptr;
  FakeElement* datum = nullptr;
  // The line needs the end point. A join shorter than minLineLengthMm fails; an end equal to the
  // foot gives length 0.
  if (endPoint != nullptr) {
    Attempt(failures, [&] {
      failer.Record("DeviationLineJoin");
      const Vec3 d{end.X - foot.X, end.Y - foot.Y, end.Z - foot.Z};
      const double length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
      if (length < minLineLengthMm) Fail("line: points coincide");
      FakeElement& e = NewElement(FakeKind::DatumLine, "Line");
      e.geometryType = 3;
      e.lineStart = foot;
      e.lineEnd = end;
      // The direction is d divided by its length. For example, d (3,4,0) with length 5 gives
      // (0.6,0.8,0).
      e.direction = Vec3{d.X / length, d.Y / length, d.Z / length};
      e.computed = true;
      e.inSet = true;
      setOrder_.push_back(e.id);
      datum = &e;
    });
  }
  out.lineMade = datum != nullptr;
  if (datum != nullptr) {
    Attempt(failures, [&] {
      failer.Record("DeviationLineStyle");
      datum->lineType = line.lineType;
      datum->lineWidth = line.width;
    });
  }
  if (endPoint != nullptr) {
    Attempt(failures, [&] {
      failer.Record("DeviationEndSymbol");
      endPoint->symbol = line.endSymbol;
    });
  }
  // One colour step covers whichever of the point and the line were made, so it is skipped only
  // when neither exists.
  if (endPoint != nullptr || datum != nullptr) {
    Attempt(failures, [&] {
      failer.Record("DeviationColour");
      if (endPoint != nullptr) endPoint->colour = ToFake(line.colour);
      if (datum != nullptr) datum->colour = ToFake(line.colour);
    });
  }
  return out;
}

MarkOutcome FakeCadHost::AddNote(AnnotationSetHandle annotationSet, ViewHandle view,
                                 const NoteMark& note) {
  MarkOutcome outcome;
  // `index` keeps the new annotation's position so the later steps can reach it once the essential
  // step succeeds.
  std::size_t index = 0;
  const bool placed = Essential(outcome, [&] {
    failer.Record("Note");
    // Set number = id - 20, so handle 21 is set 1. Ids below the base wrap in the unsigned
    // subtraction, the cast makes them negative, and they fail the range check.
    const auto set = static_cast<std::int64_t>(annotationSet.id - kAnnotationSetBase);
    if (set < 1 || set > static_cast<std::int64_t>(annotationSetViews.size())) {
      Fail("no such annotation set");
    }
    const FakeElement& anchor = Live(note.anchor.id);
    // A note can be anchored only on a computed point.
    if (anchor.kind != FakeKind::Point || !anchor.computed) Fail("a note goes on a point");
    FakeAnnotation a;
    a.id = NewId();
    a.anchorElement = anchor.id;
    a.annotationSet = static_cast<int>(set);
    // A note starts with one leader. The NoteLeader step removes it only when note.leader is
    // false.
    a.leaderRequested = true;
    a.leaderCount = 1;
    a.text = note.text;
    a.movedTo = leaderPoint;
    index = annotations_.size();
    annotations_.push_back(std::move(a));
  });
  if (!placed) return outcome;
  FakeAnnotation& a = annotations_[index];
  if (!note.leader) {
    Attempt(outcome.failures, [&] {
      failer.Record("NoteLeader");
      a.leaderCount = 0;
    });
  }
  Attempt(outcome.failures, [&] {
    failer.Record("NoteFont");
    a.fontName = note.font;
    a.fontNameRange = {0, 0};
  });
  Attempt(outcome.failures, [&] {
    failer.Record("NoteSize");
    a.fontSize = note.size;
    a.fontSizeRange = {0, 0};
  });
  Attempt(outcome.failures, [&] {
    failer.Record("NoteView");
    // The view id is decoded as set = id / 1000 and view = id % 1000. For example, 2003 is view 3
    // of set 2. Both must exist, and the set must be the note's own.
    const std::uint64_t set = view.id / kViewBase;
    const std::uint64_t number = view.id % kViewBase;
    if (set < 1 || set > annotationSetViews.size() || number < 1 ||
        number > static_cast<std::uint64_t>(annotationSetViews[set - 1])) {
      Fail("no such view");
    }
    if (static_cast<int>(set) != a.annotationSet) Fail("view of another annotation set");
    a.view = static_cast<int>(number);
  });
  Attempt(outcome.failures, [&] {
    failer.Record("NoteColour");
    a.colour = ToFake(note.colour);
  });
  return outcome;
}

MarkOutcome FakeCadHost::AddAxisSystem(PartHandle part, GeometricSetHandle set,
                                       const AxisSystemMark& axis) {
  MarkOutcome outcome;
  Essential(outcome, [&] {
    failer.Record("AddAxisSystem");
    CheckPart(part);
    if (axis.originPoint && set.id != kSetId) Fail("no such geometrical set");
    // The name is numbered from the current count: with two systems already present, the new one
    // is "Axis System.3".
    const AxisFrame& frame = axis.frameMm;
    FakeAxisSystem added;
    added.name = "Axis System." + std::to_string(axisSystems_.size() + 1);
    // With originPoint, the origin is a new point in the set. AddMarkPoint can throw here, before
    // the axis system is added.
    added.origin = axis.originPoint ? AddMarkPoint(frame.axisOrigin).point : frame.axisOrigin;
    added.x = frame.axisVecX;
    added.y = frame.axisVecY;
    added.z = frame.axisVecZ;
    added.originType = axis.originPoint ? 0 : 1;
    added.xAxisType = added.yAxisType = added.zAxisType = 1;
    // Only the new system is the in-work object. Others lose current only when the new one is
    // current, so with axis.current false the old current one stays current.
    for (FakeAxisSystem& a : axisSystems_) a.inWorkObject = false;
    added.inWorkObject = true;
    if (axis.current) {
      for (FakeAxisSystem& a : axisSystems_) a.current = false;
    }
    added.current = axis.current;
    axisSystems_.push_back(std::move(added));
  });
  return outcome;
}

MarkOutcome FakeCadHost::SaveAs(DocumentHandle doc, const std::string& path) {
  MarkOutcome outcome;
  Essential(outcome, [&] {
    // Saving never asks before replacing a file.
    displayFileAlerts = false;
    failer.Record("SaveModelAs");
    CheckDocument(doc);
    savedAs.push_back(path);
  });
  return outcome;
}

MarkOutcome FakeCadHost::Close(DocumentHandle doc) {
  MarkOutcome outcome;
  Essential(outcome, [&] {
    failer.Record("CloseModel");
    CheckDocument(doc);
    closed = true;
    // The document id is cleared along with setting `closed`.
    documentId_ = 0;
  });
  return outcome;
}

}  // namespace verolin::testing
