#pragma once
// The geometry port, opening side: the model a run inspects, opened in one request that answers
// with what the inspection reads of it as plain records: the elements of the geometrical set
// "Verolin" (and of the sets nested in it), the current axis system and the length unit. The
// steps turn the records into their messages, log lines and stops. Elements are given by
// identity: two may share a name, so an element is never looked up again by its name.
// Coordinates cross in millimetres.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/host_error.h"

namespace verolin {

// The geometrical set the inspection measures against.
inline constexpr const char* kReferenceSetName = "Verolin";

// Sets nested this deep in the set come without their elements: a model that nests sets without
// end must not exhaust the stack of whoever walks them.
inline constexpr int kMaxNestedSetDepth = 64;

// A failure the model engine reported: its description and number.
struct ModelFailure {
  std::string description;
  long code = 0;
  HostError AsError() const { return HostError(description, code); }
};

enum class ReferenceKind {
  surface,       // has faces: a face, a shell, a solid or a compound of them
  straightLine,  // one edge on a straight line
  set,           // a geometrical set nested in the set
  other,         // a point, another curve, ...
};

// One face of a body, an element of its own that projections measure. It belongs to no set and
// is not saved.
struct ReferenceFace {
  ElementHandle element;
  int materialSide = 0;  // as ReferenceElement::materialSide
};

struct ReferenceElement {
  ElementHandle element;
  std::string name;
  ReferenceKind kind = ReferenceKind::other;
  bool shown = true;
  // Surfaces: +1 their normals point out of the material (the faces of a solid or of a closed
  // shell), -1 into it (a closed shell written inside out), 0 unknown (loose faces). 0 for any
  // other kind.
  int materialSide = 0;
  // Straight lines: where the line starts (millimetres) and its unit direction; or why they could
  // not be read (a line whose ends coincide has no direction).
  Vec3 origin;
  Vec3 direction;
  std::optional<ModelFailure> lineFailure;
  // Surfaces, when the request asks for them: their faces in face order.
  std::vector<ReferenceFace> faces;
  // Nested sets: their elements in order; none at kMaxNestedSetDepth and deeper.
  std::vector<ReferenceElement> members;
};

struct OpenModelRequest {
  std::string path;
  // The model is shown (the display is updated during the run) rather than only read; a shown
  // model needs an annotation set with a view for its notes.
  bool shown = false;
  // Every surface of the set comes with its faces.
  bool faces = false;
  // Reading a model may take a while: the engine asks now and then and, on true, stops reading
  // and answers with a failure to open. Empty: never asked.
  std::function<bool()> stopRequested;
};

// Where opening stopped, in the order the stages are reached.
enum class OpenStage {
  none,            // everything was read
  document,        // the model could not be opened or read (or its reading was stopped)
  part,            // the document's part could not be reached
  referenceSet,    // the part has no geometrical set kReferenceSetName
  annotationSet,   // shown: the part has no annotation set
  annotationView,  // shown: its first annotation set has no view
  annotations,     // shown: the annotation sets could not be read
  axisSystem,      // no axis system is current
  axisSystems,     // the axis systems could not be read
  unit,            // the length unit could not be read
};

struct OpenedModel {
  OpenStage failedAt = OpenStage::none;
  ModelFailure failure;  // of failedAt
  // Filled stage by stage: the document as soon as it is open, also when a later stage fails.
  DocumentHandle document;
  PartHandle part;
  GeometricSetHandle set;
  AnnotationSetHandle annotationSet;  // shown only: the first annotation set
  ViewHandle annotationView;          // and its first view
  // The set's elements in set order; or why they could not be read.
  std::vector<ReferenceElement> elements;
  std::optional<ModelFailure> elementsFailure;
  // The first current axis system: origin in millimetres, axes as the model holds them.
  AxisFrame currentAxisSystem;
  // The name of the length unit the model's coordinates are meant in ("Millimeter", "Inch", ...).
  std::string unitName;
};

class ReferenceModel {
 public:
  virtual ~ReferenceModel() = default;

  // Makes the engine ready to open models; the failure when it cannot be. Never throws.
  virtual std::optional<ModelFailure> Connect() = 0;
  // Never throws: a failure is an answer. The document stays open after a failure at a later
  // stage than `document`.
  virtual OpenedModel Open(const OpenModelRequest& request) = 0;
};

}  // namespace verolin
