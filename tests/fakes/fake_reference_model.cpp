// The fake CAD host's geometry port for opening a model: the fake model read into records, each
// stage failing on demand under its own name.

#include "fakes/fake_cad_host.h"
#include "fakes/fake_cad_host_ids.h"

namespace verolin::testing {
namespace {

using namespace fake;  // NOLINT: the fake host's own ids

ModelFailure FailureOf(const HostError& e) {
  return ModelFailure{e.description(), e.code()};
}

}  // namespace

std::optional<ModelFailure> FakeCadHost::Connect() {
  try {
    // `connected` is set only when this step passes, and Open refuses to read a model without it.
    failer.Record("Connect");
  } catch (const HostError& e) {
    return FailureOf(e);
  }
  connected = true;
  return std::nullopt;
}

std::vector<ReferenceElement> FakeCadHost::SetRecords(bool withFaces) {
  std::vector<ReferenceElement> out;
  // Records follow setOrder_, the order in which elements joined the set. `at` throws
  // std::out_of_range for an id missing from elements_.
  for (const std::uint64_t id : setOrder_) {
    const FakeElement& e = elements_.at(id);
    ReferenceElement r;
    r.element = ElementHandle{id};
    r.name = e.name;
    r.shown = e.shown;
    if (e.kind == FakeKind::Surface) {
      r.kind = ReferenceKind::surface;
      r.materialSide = e.surface.materialSide;
      // A surface of the fake is one face: it is its own face.
      if (withFaces) r.faces.push_back({r.element, r.materialSide});
    } else if (e.geometryType == 3) {
      r.kind = ReferenceKind::straightLine;
      try {
        failer.Record("LineGeometry");
        if (!e.computed) Fail("line not computed");
        r.origin = e.lineStart;
        r.direction = e.direction;
      } catch (const HostError& failure) {
        // The line's failure stays in its own record instead of propagating, so the remaining
        // records are still returned.
        r.lineFailure = FailureOf(failure);
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

OpenedModel FakeCadHost::Open(const OpenModelRequest& request) {
  OpenedModel out;
  // Records the stage; false, with the failure in `out`, when it fails.
  const auto reached = [&](const char* name, OpenStage stage) {
    try {
      failer.Record(name);
      return true;
    } catch (const HostError& e) {
      out.failedAt = stage;
      out.failure = FailureOf(e);
      return false;
    }
  };
  const auto fail = [&](OpenStage stage, const std::string& what) {
    out.failedAt = stage;
    out.failure = ModelFailure{what, kFailCode};
    // `fail` returns a copy of `out` after setting the stage and failure, so `return fail(...)`
    // records and returns in one step.
    return out;
  };

  if (!reached("Open", OpenStage::document)) return out;
  if (!connected) return fail(OpenStage::document, "no CAD application");
  // stopRequested is polled readStopChecks times. With 3 checks and a callback that first answers
  // true on its second call, the read stops. With 0 checks, it is never asked.
  for (int i = 0; i < readStopChecks; ++i) {
    if (request.stopRequested && request.stopRequested()) {
      return fail(OpenStage::document, "reading the model was stopped");
    }
  }
  // The request is remembered only after the document stage has passed.
  openedPath = request.path;
  openedShown = request.shown;
  openedWithFaces = request.faces;
  documentId_ = kDocumentId;
  out.document = DocumentHandle{kDocumentId};

  if (!reached("Part", OpenStage::part)) return out;
  out.part = PartHandle{kPartId};
  if (!reached("ReferenceSet", OpenStage::referenceSet)) return out;
  if (!hasGeometricSet || geometricSetName != kReferenceSetName) {
    return fail(OpenStage::referenceSet, std::string("no geometrical set ") + kReferenceSetName);
  }
  out.set = GeometricSetHandle{kSetId};

  // The annotation set and view are fetched only for a shown model. They are always the first set
  // and its first view, with ids 21 and 1001.
  if (request.shown) {
    if (!reached("Annotations", OpenStage::annotations)) return out;
    if (annotationSetViews.empty()) return fail(OpenStage::annotationSet, "no annotation set");
    out.annotationSet = AnnotationSetHandle{kAnnotationSetBase + 1};
    if (annotationSetViews.front() < 1) return fail(OpenStage::annotationView, "no view");
    out.annotationView = ViewHandle{kViewBase + 1};
  }

  try {
    failer.Record("SetElements");
    out.elements = SetRecords(request.faces);
  } catch (const HostError& e) {
    // A failure to read the set's elements does not end Open. The elements stay empty,
    // elementsFailure is set, and reading goes on to the axis systems.
    out.elementsFailure = FailureOf(e);
  }

  if (!reached("AxisSystems", OpenStage::axisSystems)) return out;
  const FakeAxisSystem* current = nullptr;
  // The first axis system marked current is the one used.
  for (const FakeAxisSystem& a : axisSystems_) {
    if (a.current) {
      current = &a;
      break;
    }
  }
  if (current == nullptr) return fail(OpenStage::axisSystem, "no current axis system");
  out.currentAxisSystem = AxisFrame{current->x, current->y, current->z, current->origin};

  if (!reached("Unit", OpenStage::unit)) return out;
  out.unitName = unitName;
  return out;
}

}  // namespace verolin::testing
