// The model engine's answers through the geometry port's opening request.

#include "hosts/occt/compute_element.h"
#include "hosts/occt/element_geometry.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/xcaf_application.h"

namespace verolin::occt {
namespace {

ModelFailure FailureOf(const HostError& e) {
  return ModelFailure{e.description(), e.code()};
}

Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

}  // namespace

// Returns nothing on success. A HostError from preparing the engine application comes back as a
// ModelFailure instead of propagating.
std::optional<ModelFailure> OcctCadHost::Connect() {
  try {
    // The engine runs in this process: connecting means the OCCT application is ready.
    EngineApplication();
    return std::nullopt;
  } catch (const HostError& e) {
    return FailureOf(e);
  }
}

// Walks the set's children recursively. Assemblies become sets with members down to
// kMaxNestedSetDepth; deeper ones are listed without members. Surfaces carry their material side
// and, when withFaces is set, their faces. Lines carry an origin and either a direction or a
// zero-length failure.
std::vector<ReferenceElement> OcctCadHost::SetElements(Model& model, std::uint64_t set, int depth,
                                                       bool withFaces) {
  std::vector<ReferenceElement> out;
  // A copy: making face elements adds to the table the set's record lives in.
  const std::vector<std::uint64_t> children = model.elements.at(set).children;
  for (const std::uint64_t local : children) {
    ReferenceElement r;
    r.element = ElementHandle{Compose(model.serial, local)};
    const ElementRecord* record = model.Find(local);
    // One missing child fails the whole listing; Describe catches this and clears the elements.
    if (record == nullptr) Fail("The element no longer exists", kErrorBadObject);
    r.name = record->name;
    r.shown = record->shown;
    if (record->isAssembly) {
      r.kind = ReferenceKind::set;
      // At the depth limit the set is still listed, just with no members.
      if (depth < kMaxNestedSetDepth) {
        r.members = SetElements(model, local, depth + 1, withFaces);
      }
      out.push_back(std::move(r));
      continue;
    }
    const ElementRecord& e = ExistingElement(model, local);
    if (HasFaces(e.geometry.type)) {
      r.kind = ReferenceKind::surface;
      r.materialSide = e.geometry.materialSide;
      if (withFaces) {
        for (const ElementHandle face : FacesOf(r.element)) {
          r.faces.push_back({face, RecordOf(face).geometry.materialSide});
        }
      }
    } else if (e.geometry.type == GeometryType::kLine) {
      r.kind = ReferenceKind::straightLine;
      r.origin = ToVec3(e.geometry.point.XYZ());
      if (e.geometry.zeroLength) {
        r.lineFailure = ModelFailure{e.name + " has zero length and so no direction",
                                     kErrorBadArgument};
      } else {
        r.direction = ToVec3(e.geometry.direction.XYZ());
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Failures while reading the file are reported at the document stage; later stages are left to
// Describe.
OpenedModel OcctCadHost::Open(const OpenModelRequest& request) {
  DocumentHandle doc;
  try {
    EngineApplication();
    // stopRequested is passed to the reader so that a long read can be cut short.
    doc = AdoptModel(ReadModelFile(request.path, request.stopRequested));
  } catch (const HostError& e) {
    OpenedModel out;
    out.failedAt = OpenStage::document;
    out.failure = FailureOf(e);
    return out;
  }
  return Describe(doc, request.shown, request.faces);
}

// Stages run in order. A missing reference set stops at once, a failed element listing is recorded
// and the method continues, and no current axis system stops before the unit is set.
OpenedModel OcctCadHost::Describe(DocumentHandle doc, bool shown, bool faces) {
  OpenedModel out;
  out.document = doc;
  Model& model = ModelOf(doc);
  out.part = PartHandle{Compose(model.serial, kPartObject)};
  try {
    out.set = FindGeometricSet(out.part, kReferenceSetName);
  } catch (const HostError& e) {
    out.failedAt = OpenStage::referenceSet;
    out.failure = FailureOf(e);
    return out;
  }
  // Annotation handles are filled in only when shown is requested.
  if (shown) {
    // Every part has one annotation set with one view: STEP has none to read.
    out.annotationSet = AnnotationSetHandle{Compose(model.serial, kAnnotationSetObject)};
    out.annotationView = ViewHandle{Compose(model.serial, kViewObject)};
  }
  try {
    out.elements = SetElements(model, Locate(out.set.id).local, 0, faces);
  } catch (const HostError& e) {
    out.elements.clear();
    out.elementsFailure = FailureOf(e);
  }
  // The first current system in the map's iteration order is used.
  const AxisSystemRecord* current = nullptr;
  for (const auto& [id, axis] : model.axisSystems) {
    if (axis.current) {
      current = &axis;
      break;
    }
  }
  if (current == nullptr) {
    out.failedAt = OpenStage::axisSystem;
    return out;
  }
  out.currentAxisSystem = AxisFrame{ToVec3(current->xAxis), ToVec3(current->yAxis),
                                    ToVec3(current->zAxis), ToVec3(current->origin)};
  out.unitName = lengthUnit_;
  return out;
}

}  // namespace verolin::occt
