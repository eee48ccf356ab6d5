#pragma once
// A CAD host for tests: a small in-memory model with one part, one geometrical set, axis systems,
// annotation sets and the marks a run leaves. Every call is recorded in `failer` (by its
// operation name) and any call can be made to fail on demand.
//
// Geometry: a surface is a projection function giving the foot point of a point (millimetres), or
// none when the point has no normal projection onto it; an optional normal function gives the
// normal at a point lying on it. Plane and Sphere below build both. Any handle the host did not
// issue makes the call throw HostError.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/call_failer.h"
#include "hosts/cad_host.h"
#include "hosts/nearest_foot.h"
#include "hosts/reference_geometry.h"
#include "hosts/reference_model.h"
#include "hosts/result_marks.h"

namespace verolin::testing {

// Foot point of pointMm on the surface, or none.
using ProjectionFn = std::function<std::optional<Vec3>(const Vec3& pointMm)>;
// Unit normal of the surface at a point lying on it, or none.
using NormalFn = std::function<std::optional<Vec3>(const Vec3& pointMm)>;

struct SurfaceGeometry {
  ProjectionFn project;
  NormalFn normal;       // may be empty: a normal is then not given
  int materialSide = 0;  // +1 normals out of the material, -1 into it, 0 unknown
};

// Unbounded plane through `point`; `normal` need not be unit length.
SurfaceGeometry Plane(const Vec3& point, const Vec3& normal, int materialSide = 0);
// Sphere; the centre itself has no foot point. Normals point outwards.
SurfaceGeometry Sphere(const Vec3& centre, double radius);
// A surface onto which no point projects.
SurfaceGeometry Unreachable();
// A lower bound of the distance from a point to its foot on a surface (millimetres).
using BoundFn = std::function<double(const Vec3& pointMm)>;
// The tightest bound there is: the distance to the foot point (0 without one).
BoundFn ExactBound(const SurfaceGeometry& geometry);

using FakeRgb = std::array<int, 3>;

enum class FakeKind {
  Surface,    // reference surface of the model
  Line,       // reference straight line of the model (geometry type 3)
  Point,      // reference point of the model, or a mark's point
  DatumLine,  // a deviation line (geometry type 3)
};

struct FakeElement {
  std::uint64_t id = 0;
  FakeKind kind = FakeKind::Point;
  std::string name;
  bool shown = true;     // show state 0
  bool inSet = false;    // in the geometrical set
  bool deleted = false;  // gone from the model
  bool computed = false;
  int geometryType = 0;     // 1 point, 3 straight line, 5 surface
  SurfaceGeometry surface;  // Surface
  Vec3 point;               // points: coordinates, mm
  Vec3 lineStart, lineEnd;  // lines, mm
  Vec3 direction;           // lines, unit
  std::optional<FakeRgb> colour;
  int symbol = 0;     // point symbol code, 0 = never set
  int lineType = 0;   // line type code, 0 = never set
  int lineWidth = 0;  // line width, 0 = never set
};

struct FakeAxisSystem {
  std::string name;
  Vec3 origin;  // mm
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  bool current = false;
  int originType = 0, xAxisType = 0, yAxisType = 0, zAxisType = 0;
  bool inWorkObject = false;
};

// An axis system with the canonical axes at the origin.
FakeAxisSystem AxisSystem(const std::string& name, bool current = false);

struct FakeAnnotation {
  std::uint64_t id = 0;
  std::uint64_t anchorElement = 0;  // the point whose user surface carries the annotation
  int annotationSet = 0;            // 1-based
  Vec3 position;                    // where the note was made: the origin
  bool leaderRequested = false;
  int leaderCount = 0;
  std::string text;
  std::string fontName;  // the ranges of font and size below: (0, 0) is the whole text
  double fontSize = 0.0;
  std::pair<int, int> fontNameRange{-1, -1};
  std::pair<int, int> fontSizeRange{-1, -1};
  std::optional<std::pair<double, double>> movedTo;  // where its text went: leaderPoint
  std::optional<FakeRgb> colour;
  int view = 0;  // view number of annotationSet it was transferred to, 0 = none
};

// The marks port draws into the same model: a result point, a deviation line's end point and its
// line (FakeKind::DatumLine) are elements of the set, a note an annotation, an axis system one of
// axisSystems() with its origin point in the set. Each request and each of its details is
// recorded in `failer` under its own name, so that a test can make it fail: "PlaceResultPoint";
// "PointColour", "PointSymbol"; "FootNormal", "DeviationEndPoint", "DeviationLineJoin",
// "DeviationLineStyle", "DeviationEndSymbol", "DeviationColour"; "Note", "NoteLeader",
// "NoteFont", "NoteSize", "NoteView", "NoteColour"; "AddAxisSystem"; "SaveModelAs";
// "CloseModel". A request never throws: its failures come back in its outcome.
//
// The geometry port answers from the surfaces above; each stage of finding a foot (see
// ProjectionStage) fails on demand by its own name: "FootSurfaceReference", "FootProjection",
// "FootProjectionOptions", "FootProjectionUpdate", "FootPartUpdate", "FootDatumPoint"; the normal
// at the foot is a detail ("FootNormalRead"), left out when it fails. A point measured that is
// not in the model fails as "FootPoint" (or when it is not finite), a normal at a point as
// "NormalSurfaceReference" or "NormalLine" (the construction stage).
//
// Opening the model (ReferenceModel) reads the fake model into records; each stage is recorded
// in `failer` under its own name and fails on demand: "Connect"; "Open", "Part", "ReferenceSet",
// "Annotations" (shown models only), "SetElements", "AxisSystems", "Unit"; and "LineGeometry"
// once for each straight line of the set, in set order.
class FakeCadHost : public CadHost,
                    public ReferenceGeometry,
                    public FootFinder,
                    public ReferenceModel,
                    public ResultMarks {
 public:
  FakeCadHost();

  // --- Building the model (not recorded, never fails)
  ElementHandle AddSurface(const std::string& name, SurfaceGeometry geometry, bool shown = true);
  ElementHandle AddLine(const std::string& name, const Vec3& originMm, const Vec3& direction,
                        bool shown = true);
  ElementHandle AddPoint(const std::string& name, const Vec3& pointMm, bool shown = true);
  // Replaces the axis systems; exactly the ones given exist afterwards.
  void SetAxisSystems(std::vector<FakeAxisSystem> systems);

  // --- Model settings
  bool connected = false;       // Connect succeeded
  bool hasGeometricSet = true;  // the set named geometricSetName exists
  std::string geometricSetName = "Verolin";
  std::vector<int> annotationSetViews{1};  // one entry per annotation set: its view count
  std::string unitName = "Millimeter";     // the unit name an opened model comes with
  std::pair<double, double> leaderPoint{12.5, -4.0};  // where a note's text goes
  double minLineLengthMm = 0.001;  // a deviation line between closer points is not made
  int readStopChecks = 0;  // how often opening the model asks whether to stop, as a long read does

  // --- What the run did
  std::optional<std::string> openedPath;  // Open
  bool openedShown = false;               // the model was opened to be shown
  bool openedWithFaces = false;           // the surfaces were asked for with their faces
  bool closed = false;                    // Close
  std::vector<std::string> savedAs;       // SaveAs paths
  std::optional<bool> displayFileAlerts;  // turned off by SaveAs
  std::vector<Vec3> pointsMeasured;       // NearestFeet positions, mm
  std::vector<Vec3> normalsAskedAt;       // NormalAt positions, mm

  // --- Inspection
  const FakeElement& ElementOf(ElementHandle handle) const;  // throws when unknown
  // Live (not deleted) elements of the geometrical set, in set order.
  std::vector<const FakeElement*> SetContents() const;
  // Live elements of a kind that are in the set, in set order.
  std::vector<const FakeElement*> InSet(FakeKind kind) const;
  // Every element ever created or added, deleted ones included, in creation order.
  std::vector<const FakeElement*> AllElements() const;
  const std::vector<FakeAxisSystem>& axisSystems() const { return axisSystems_; }
  const std::vector<FakeAnnotation>& annotations() const { return annotations_; }

  CallFailer failer;

  // --- Geometry port

  // Not recorded in `failer`: the geometry port is not part of the CAD host's call sequences.
  // The bound set for the surface, else 0.
  double FootDistanceBound(ElementHandle surface, const Vec3& pointMm) override;
  void SetFootDistanceBound(ElementHandle surface, BoundFn bound);
  NearestFootResult NearestFoot(const Vec3& pointMm, ElementHandle surface) override;
  PointFeet NearestFeet(const Vec3& pointMm, const std::vector<ElementHandle>& surfaces) override;
  SurfaceNormalResult NormalAt(ElementHandle surface, const Vec3& pointMm) override;

  // --- ReferenceModel
  std::optional<ModelFailure> Connect() override;
  OpenedModel Open(const OpenModelRequest& request) override;

  // --- ResultMarks
  PlacedResultPoint PlaceResultPoint(GeometricSetHandle set, const Vec3& positionMm) override;
  MarkOutcome StyleResultPoint(ElementHandle point, const PointStyle& style) override;
  DeviationLineOutcome DrawDeviationLine(GeometricSetHandle set,
                                         const DeviationLineMark& line) override;
  MarkOutcome AddNote(AnnotationSetHandle annotationSet, ViewHandle view,
                      const NoteMark& note) override;
  MarkOutcome AddAxisSystem(PartHandle part, GeometricSetHandle set,
                            const AxisSystemMark& axis) override;
  MarkOutcome SaveAs(DocumentHandle doc, const std::string& path) override;
  MarkOutcome Close(DocumentHandle doc) override;

 private:
  // A computed point appended to the set.
  FakeElement& AddMarkPoint(const Vec3& pointMm);
  std::uint64_t NewId() { return nextId_++; }
  // The elements of the set as Open gives them.
  std::vector<ReferenceElement> SetRecords(bool withFaces);
  FakeElement& Live(std::uint64_t elementId);
  FakeElement& NewElement(FakeKind kind, const std::string& namePrefix);
  void CheckDocument(DocumentHandle doc) const;
  void CheckPart(PartHandle part) const;

  std::uint64_t nextId_ = 100;
  std::map<std::uint64_t, FakeElement> elements_;
  std::map<std::uint64_t, BoundFn> bounds_;
  std::vector<std::uint64_t> creationOrder_;
  std::vector<std::uint64_t> setOrder_;  // element ids in the set, deleted ones removed
  std::vector<FakeAxisSystem> axisSystems_;
  std::vector<FakeAnnotation> annotations_;  // annotation id - kFirstAnnotationId = index
  std::map<std::string, int> nameCounters_;
  std::uint64_t documentId_ = 0;
};

}  // namespace verolin::testing
