#pragma once
// The marks port: what a run leaves in the result model for the inspector to see. Each request
// makes one mark and says what came of it; none throws HostError. The steps decide from the
// outcome whether a failure is ignored, logged or stops the run. Positions cross in millimetres.

#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/host_error.h"

namespace verolin {

struct Rgb {
  int red = 0;  // 0..255
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A failure the model engine reported, as HostError carries it.
struct MarkFailure {
  std::string description;
  long code = 0;
  HostError AsError() const { return HostError(description, code); }
};

// `made`: the mark itself exists. A mark can be made and still report failures: a detail that
// could not be given (its colour, its font) is left as the model's default. Failures in the
// order they happened.
struct MarkOutcome {
  bool made = true;
  std::vector<MarkFailure> failures;
};

struct PlacedResultPoint {
  // None when it was not created; it may exist while the outcome says not made, when a later
  // step of placing it failed.
  ElementHandle point;
  MarkOutcome outcome;
};

struct PointStyle {
  Rgb colour;
  int symbol = 0;  // 1, 5, 7: three distinct marker styles
};

// A line from the foot point, with a point at its end.
struct DeviationLineMark {
  Vec3 footMm;
  // Where it ends; none: `lengthMm` along the normal of `surface` at the foot (against it when
  // `reversed`), where the surface has one.
  std::optional<Vec3> endMm;
  ElementHandle surface;
  double lengthMm = 0.0;
  bool reversed = false;
  Rgb colour;
  int lineType = 1;
  int width = 1;
  int endSymbol = 7;
};

struct DeviationLineOutcome {
  bool direction = true;      // false: the surface had no normal at the foot; nothing was drawn
  bool endPointMade = false;  // with a direction but no end point, the line is left out
  Vec3 endMm;                 // where the end point was asked for
  bool lineMade = false;
  std::vector<MarkFailure> failures;  // every failure, in order; none stops the run
};

struct NoteMark {
  ElementHandle anchor;  // the result point it is attached to
  std::string text;
  std::string font;
  double size = 0.0;
  bool leader = true;  // kept from the anchor to the text
  Rgb colour;
};

struct AxisSystemMark {
  AxisFrame frameMm;  // origin in millimetres, axes as given
  bool current = true;
  // False: the origin is given by its coordinates alone and no point of the set stays for it (the
  // user's coordinate change adds its axis system so).
  bool originPoint = true;
};

class ResultMarks {
 public:
  virtual ~ResultMarks() = default;

  // A result point in the set at the measured place, before it is judged.
  virtual PlacedResultPoint PlaceResultPoint(GeometricSetHandle set, const Vec3& positionMm) = 0;
  // Its judgement: colour, then symbol. Failures leave that detail as it is.
  virtual MarkOutcome StyleResultPoint(ElementHandle point, const PointStyle& style) = 0;
  // A deviation line in the set: its foot point is only a help and does not stay.
  virtual DeviationLineOutcome DrawDeviationLine(GeometricSetHandle set,
                                                 const DeviationLineMark& line) = 0;
  // A text note on a result point, in the annotation set's view. Not made (`made` false) when the
  // note could not be placed with its text at the anchor; its leader, font, size, view and colour
  // are details.
  virtual MarkOutcome AddNote(AnnotationSetHandle annotationSet, ViewHandle view,
                              const NoteMark& note) = 0;
  // An axis system whose origin stays as a point of the set (unless `originPoint` is false); made
  // the in-work object and, when asked, current. Any failure leaves it not made; without an
  // origin point, an axis system whose origin or axes could not be given stays as far as it was
  // made, as when it was made call by call.
  virtual MarkOutcome AddAxisSystem(PartHandle part, GeometricSetHandle set,
                                    const AxisSystemMark& axis) = 0;
  // The model saved under `path`, without asking before an existing file is replaced.
  virtual MarkOutcome SaveAs(DocumentHandle doc, const std::string& path) = 0;
  virtual MarkOutcome Close(DocumentHandle doc) = 0;
};

// Hands the first failure back as the HostError the run stops with, when the mark was not made.
inline void ThrowUnlessMade(const MarkOutcome& outcome) {
  if (!outcome.made && !outcome.failures.empty()) throw outcome.failures.front().AsError();
  if (!outcome.made) throw HostError("The mark could not be made", 0);
}

}  // namespace verolin
