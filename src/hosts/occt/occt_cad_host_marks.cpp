// The marks port: each mark made in one request on the element table, without the construction
// elements of the CAD host's call sequences. Where those sequences made a help element and
// deleted it again (the foot point of a deviation line, its construction line, the normal line
// and its copy), the name it took stays used, so that the marks bear the names they always had.

#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <utility>

#include "hosts/mark_steps.h"
#include "hosts/occt/compute_element.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {

// Each channel is checked before the copy into the engine's Rgb, so the first bad channel stops
// the conversion and no partly checked colour is returned.
Rgb Checked(const verolin::Rgb& c) {
  CheckColourChannel(c.red);
  CheckColourChannel(c.green);
  CheckColourChannel(c.blue);
  return Rgb{c.red, c.green, c.blue};
}

gp_Pnt Point(const Vec3& v) {
  return gp_Pnt(v.X, v.Y, v.Z);
}

// The vector is kept as given and not normalised; only a length at or below Precision::Confusion
// is refused. For example, (0,0,2) passes unchanged.
gp_XYZ AxisDirection(const Vec3& v) {
  const gp_XYZ d(v.X, v.Y, v.Z);
  if (d.Modulus() <= Precision::Confusion()) {
    Fail("An axis direction must not be zero", kErrorBadArgument);
  }
  return d;
}

}  // namespace

// Coordinates are checked before NewElement runs, so a bad point takes no name. Returns the new
// point's local id after it is appended to the set.
std::uint64_t OcctCadHost::AddMarkPoint(Model& model, std::uint64_t set, const Vec3& pointMm,
                                        ElementHandle& handle) {
  CheckCoordinates(pointMm.X, pointMm.Y, pointMm.Z);
  ElementRecord& e = NewElement(model, ElementKind::kPointXYZ, NamePrefix::kPoint, handle);
  e.geometry.type = GeometryType::kPoint;
  e.geometry.point = Point(pointMm);
  const std::uint64_t local = Locate(handle.id).local;
  AppendChild(model, set, local);
  return local;
}

// The line name is taken before Attempt, so it stays used even when the projection fails. A
// failure is added to failures and the result is then empty.
std::optional<gp_Dir> OcctCadHost::NormalAtFoot(Model& model, ElementHandle surface,
                                                const gp_Pnt& foot,
                                                std::vector<MarkFailure>& failures) {
  const ElementRef s = Element(surface.id);
  if (s.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  // The normal line 0..10 mm at the foot, computed as such a line is.
  const std::string lineName = NextName(model, NamePrefix::kLine);
  std::optional<gp_Dir> normal;
  Attempt(failures, [&] {
    std::optional<SurfaceFoot> at;
    try {
      // An engine Standard_Failure is turned into a HostError that names the line, so Attempt
      // records it like any other failure.
      at = ProjectOnElement(ExistingElement(model, s.local), foot);
    } catch (const Standard_Failure& failure) {
      Fail("Cannot compute " + lineName + ": " + failure.GetMessageString(), kErrorUpdateFailed);
    }
    if (!at) {
      Fail("Cannot compute " + lineName + ": the point has no normal on " + s.element->name,
           kErrorUpdateFailed);
    }
    const gp_Vec n(at->normal);
    // The direction is read from the 0..10 mm line along the normal, the same way a line element
    // derives its own.
    const gp_Dir direction =
        LineGeometry(foot.Translated(n * 0.0), foot.Translated(n * 10.0)).direction;
    UpdateAxisOrigins(model);
    // Its copy, whose direction was read.
    NextName(model, NamePrefix::kLine);
    UpdateAxisOrigins(model);
    normal = direction;
  });
  return normal;
}

PlacedResultPoint OcctCadHost::PlaceResultPoint(GeometricSetHandle set, const Vec3& positionMm) {
  PlacedResultPoint placed;
  // The point handle is filled by AddMarkPoint inside the essential step; if that step fails,
  // placed.point is whatever AddMarkPoint left in it.
  Essential(placed.outcome, [&] {
    const ElementRef target = SetElement(set.id);
    AddMarkPoint(*target.model, target.local, positionMm, placed.point);
    UpdateAxisOrigins(*target.model);
  });
  return placed;
}

// Colour and symbol are set in separate attempts, so a bad colour still lets the symbol through.
// The origin updates run only if the first lookup found the model.
MarkOutcome OcctCadHost::StyleResultPoint(ElementHandle point, const PointStyle& style) {
  MarkOutcome outcome;
  Model* model = nullptr;
  Attempt(outcome.failures, [&] {
    const ElementRef ref = Element(point.id);
    model = ref.model;
    ref.element->colour = Checked(style.colour);
  });
  if (model != nullptr) Attempt(outcome.failures, [&] { UpdateAxisOrigins(*model); });
  Attempt(outcome.failures, [&] {
    const ElementRef ref = Element(point.id);
    if (style.symbol < 0) {
      Fail("Unknown point symbol " + std::to_string(style.symbol), kErrorBadArgument);
    }
    // A non-negative symbol on an element that is not a point is accepted without effect.
    if (ref.element->geometry.type == GeometryType::kPoint) ref.element->pointSymbol = style.symbol;
  });
  if (model != nullptr) Attempt(outcome.failures, [&] { UpdateAxisOrigins(*model); });
  return outcome;
}

DeviationLineOutcome OcctCadHost::DrawDeviationLine(GeometricSetHandle set,
                                                    const DeviationLineMark& line) {
  DeviationLineOutcome out;
  std::vector<MarkFailure>& failures = out.failures;
  ElementRef target;
  // Without the target set no later step can run; direction=false reports that.
  if (!Attempt(failures, [&] { target = SetElement(set.id); })) {
    out.direction = false;
    return out;
  }
  Model& model = *target.model;
  const Vec3& f = line.footMm;

  // The foot point the line was joined to, as a point of its own.
  const bool foot = Attempt(failures, [&] {
    CheckCoordinates(f.X, f.Y, f.Z);
    NextName(model, NamePrefix::kPoint);
  });
  if (foot) Attempt(failures, [&] { UpdateAxisOrigins(model); });

  Vec3 end;
  // An explicit end wins. Otherwise end = foot + length·normal. For example, foot (0,0,0), normal
  // (0,0,1), length 5 and reversed give end (0,0,-5).
  if (line.endMm) {
    end = *line.endMm;
  } else {
    std::optional<gp_Dir> normal;
    if (foot) {
      Attempt(failures, [&] { normal = NormalAtFoot(model, line.surface, Point(f), failures); });
    }
    // With no normal there is no direction. The method returns before any end point is made, and
    // direction=false says so.
    if (!normal) {
      out.direction = false;
      return out;
    }
    const gp_Dir d = line.reversed ? normal->Reversed() : *normal;
    const double length = line.lengthMm;
    end = Vec3{f.X + length * d.X(), f.Y + length * d.Y(), f.Z + length * d.Z()};
  }
  out.endMm = end;

  ElementHandle endHandle;
  std::uint64_t endLocal = 0;
  // The end point is made whether or not the line can be made later.
  out.endPointMade =
      Attempt(failures, [&] { endLocal = AddMarkPoint(model, target.local, end, endHandle); });
  if (out.endPointMade) Attempt(failures, [&] { UpdateAxisOrigins(model); });

  std::uint64_t lineLocal = 0;
  // The line needs both the foot and the end point. Its construction name is taken before the
  // coincidence check, so it is used up even when the line fails.
  if (foot && out.endPointMade) {
    // The line between the two points, copied into the line that stays.
    const std::string constructionName = NextName(model, NamePrefix::kLine);
    const gp_Pnt from = Point(f);
    const gp_Pnt to = Point(end);
    out.lineMade = Attempt(failures, [&] {
      // Coincident points fail under the construction name. The line that stays takes the next
      // line name from NewElement.
      if (from.Distance(to) < kLengthResolution) {
        Fail("Cannot compute " + constructionName + ": its two points coincide",
             kErrorUpdateFailed);
      }
      UpdateAxisOrigins(model);
      ElementHandle lineHandle;
      ElementRecord& e = NewElement(model, ElementKind::kDatumLine, NamePrefix::kLine, lineHandle);
      e.geometry = LineGeometry(from, to);
      lineLocal = Locate(lineHandle.id).local;
      AppendChild(model, target.local, lineLocal);
    });
    if (out.lineMade) Attempt(failures, [&] { UpdateAxisOrigins(model); });
  }

  // Line type and width are checked in separate attempts, so one bad value does not block the
  // other.
  if (out.lineMade) {
    ElementRecord& e = model.elements.at(lineLocal);
    Attempt(failures, [&] {
      if (line.lineType < 0) {
        Fail("Unknown line type " + std::to_string(line.lineType), kErrorBadArgument);
      }
      e.lineType = line.lineType;
    });
    Attempt(failures, [&] {
      if (line.width < 1) {
        Fail("A line width must be 1 or more, not " + std::to_string(line.width),
             kErrorBadArgument);
      }
      e.lineWidth = line.width;
    });
    Attempt(failures, [&] { UpdateAxisOrigins(model); });
  }
  // A negative end symbol fails, leaving the made point with its default symbol.
  if (out.endPointMade) {
    Attempt(failures, [&] {
      if (line.endSymbol < 0) {
        Fail("Unknown point symbol " + std::to_string(line.endSymbol), kErrorBadArgument);
      }
      model.elements.at(endLocal).pointSymbol = line.endSymbol;
    });
    Attempt(failures, [&] { UpdateAxisOrigins(model); });
  }
  // The colour is checked once and given to whichever of the end point and the line exist.
  if (out.endPointMade || out.lineMade) {
    Attempt(failures, [&] {
      const Rgb colour = Checked(line.colour);
      if (out.endPointMade) model.elements.at(endLocal).colour = colour;
      if (out.lineMade) model.elements.at(lineLocal).colour = colour;
    });
    Attempt(failures, [&] { UpdateAxisOrigins(model); });
  }
  return out;
}

MarkOutcome OcctCadHost::AddNote(AnnotationSetHandle annotationSet, ViewHandle view,
                                 const NoteMark& note) {
  MarkOutcome outcome;
  Model* model = nullptr;
  AnnotationRecord* made = nullptr;
  // The essential step needs the annotation set, an anchor in the same model and an anchor of
  // point geometry. If any of these fails, the method returns before the optional settings.
  const bool placed = Essential(outcome, [&] {
    model = &FixedObject(annotationSet.id, kAnnotationSetObject, "annotation set");
    const ElementRef ref = Element(note.anchor.id);
    if (ref.model != model) Fail("The element belongs to another document", kErrorBadObject);
    const ElementRecord& e = ExistingElement(*model, ref.local);
    if (e.geometry.type != GeometryType::kPoint) {
      Fail("A user surface is generated on a point; " + e.name + " is not one", kErrorBadArgument);
    }
    AnnotationRecord record;
    record.anchor = e.geometry.point;
    record.anchorElement = ref.local;
    record.leaders = 1;
    record.text = note.text;
    // The record is keyed by a fresh id from the model, and made keeps pointing into the map for
    // the later attempts.
    made = &model->annotations.emplace(model->NewId(), std::move(record)).first->second;
    UpdateAxisOrigins(*model);
    // The text goes to where its leader meets the geometry.
    made->textX = made->anchor.X();
    made->textY = made->anchor.Y();
  });
  if (!placed) return outcome;

  // Switching off the leader cannot fail, so it sits outside any attempt.
  if (!note.leader) made->leaders = 0;
  Attempt(outcome.failures, [&] {
    if (note.font.empty()) Fail("A font name must not be empty", kErrorBadArgument);
    made->fontName = note.font;
  });
  Attempt(outcome.failures, [&] {
    // Written as !(size > 0) so that NaN is refused as well as zero and negative sizes.
    if (!(note.size > 0.0)) Fail("A font size must be above 0", kErrorBadArgument);
    made->fontSize = note.size;
  });
  Attempt(outcome.failures, [&] {
    // The view must resolve to the same model as the annotation set; only then is the note marked
    // as in the view.
    if (&FixedObject(view.id, kViewObject, "view") != model) {
      Fail("The view belongs to another document", kErrorBadObject);
    }
    made->inView = true;
  });
  Attempt(outcome.failures, [&] { made->colour = Checked(note.colour); });
  return outcome;
}

MarkOutcome OcctCadHost::AddAxisSystem(PartHandle part, GeometricSetHandle set,
                                       const AxisSystemMark& axis) {
  MarkOutcome outcome;
  // All steps share one essential attempt, so the first failure ends the request. A point already
  // made by AddMarkPoint stays in the set.
  Essential(outcome, [&] {
    Model& model = FixedObject(part.id, kPartObject, "part");
    const AxisFrame& frame = axis.frameMm;
    // The origin: a point of the set the axis system follows, or fixed coordinates.
    std::uint64_t point = 0;
    // With originPoint set, the origin becomes a new point in the set, and the set must belong to
    // the part's model.
    if (axis.originPoint) {
      const ElementRef target = SetElement(set.id);
      if (target.model != &model) Fail("The set belongs to another document", kErrorBadObject);
      ElementHandle pointHandle;
      point = AddMarkPoint(model, target.local, frame.axisOrigin, pointHandle);
      UpdateAxisOrigins(model);
    }

    AxisSystemRecord added;
    added.name = NextName(model, NamePrefix::kAxisSystem);
    const std::uint64_t local = model.NewId();
    AxisSystemRecord& record = model.axisSystems.emplace(local, std::move(added)).first->second;
    // A nonzero point selects the point-backed origin, copied from that point's coordinates.
    // Otherwise the fixed coordinates are checked, used directly, and the three axis types set to
    // 1.
    if (point != 0) {
      record.originType = 0;
      record.origin = model.elements.at(point).geometry.point.XYZ();
    } else {
      record.originType = 1;
      record.xAxisType = record.yAxisType = record.zAxisType = 1;
      const Vec3& o = frame.axisOrigin;
      CheckCoordinates(o.X, o.Y, o.Z);
      record.origin = gp_XYZ(o.X, o.Y, o.Z);
    }
    record.originPoint = point;
    // The axes are checked in the order x, y, z after the record is already in the table.
    record.xAxis = AxisDirection(frame.axisVecX);
    record.yAxis = AxisDirection(frame.axisVecY);
    record.zAxis = AxisDirection(frame.axisVecZ);
    model.inWorkObject = local;
    // Other systems are cleared before this one's flag is set, which keeps at most one system
    // current.
    if (axis.current) {
      // One axis system is current at a time.
      for (auto& [id, other] : model.axisSystems) other.current = false;
    }
    record.current = axis.current;
    UpdateAxisOrigins(model);
  });
  return outcome;
}

MarkOutcome OcctCadHost::SaveAs(DocumentHandle doc, const std::string& path) {
  MarkOutcome outcome;
  // Saving is reported through the returned outcome, like the marks requests.
  Essential(outcome, [&] { SaveModelAs(doc, path); });
  return outcome;
}

MarkOutcome OcctCadHost::Close(DocumentHandle doc) {
  MarkOutcome outcome;
  // Closing is reported through the returned outcome, like the marks requests.
  Essential(outcome, [&] { CloseModel(doc); });
  return outcome;
}

}  // namespace verolin::occt
