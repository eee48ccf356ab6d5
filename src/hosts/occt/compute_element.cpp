#include "hosts/occt/compute_element.h"

#include <Standard_Failure.hxx>

#include <string>
#include <utility>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/surface_projection.h"

namespace verolin::occt {
namespace {

HostError UpdateFailure(ElementRecord& e, const std::string& why) {
  e.state = UpdateState::kFailed;
  return HostError("Cannot compute " + e.name + ": " + why, kErrorUpdateFailed);
}

[[noreturn]] void FailUpdate(ElementRecord& e, const std::string& why) {
  throw UpdateFailure(e, why);
}

const ElementRecord& Input(Model& model, ElementRecord& e, std::uint64_t id) {
  ElementRecord* input = model.Find(id);
  if (input == nullptr) FailUpdate(e, "an element it is built from has been deleted");
  if (input->state == UpdateState::kPending) {
    try {
      ComputeElement(model, id);
    } catch (const HostError&) {
      FailUpdate(e, input->name + " could not be computed");
    }
  } else if (input->state == UpdateState::kFailed) {
    FailUpdate(e, input->name + " could not be computed");
  }
  return *input;
}

gp_Pnt InputPoint(Model& model, ElementRecord& e, std::uint64_t id) {
  const ElementRecord& input = Input(model, e, id);
  if (input.geometry.type != GeometryType::kPoint) FailUpdate(e, input.name + " is not a point");
  return input.geometry.point;
}

ElementRecord& InputSurface(Model& model, ElementRecord& e, std::uint64_t id) {
  Input(model, e, id);
  ElementRecord& input = *model.Find(id);
  if (!HasFaces(input.geometry.type)) {
    FailUpdate(e, input.name + " is not a surface");
  }
  return input;
}

// The foot of p on the surface input of projection e, or why there is none.
std::optional<std::string> FootOnInput(Model& model, ElementRecord& e, std::uint64_t surfaceId,
                                       const gp_Pnt& p, std::optional<SurfaceFoot>& foot) {
  ElementRecord& surface = InputSurface(model, e, surfaceId);
  foot = ProjectOnElement(surface, p);
  if (!foot) return "no point of " + surface.name + " lies along its normal from the point";
  return std::nullopt;
}

// A projection without a foot point is the common outcome of a search, not an exception: its
// reason is returned.
std::optional<std::string> ComputeProjection(Model& model, ElementRecord& e) {
  if (!e.alongNormal || e.solutionType != 0) {
    FailUpdate(e,
               "only the projection along the surface normal keeping the nearest solution is "
               "available");
  }
  const gp_Pnt p = InputPoint(model, e, e.input1);
  std::optional<SurfaceFoot> foot;
  if (std::optional<std::string> failure = FootOnInput(model, e, e.input2, p, foot)) {
    return failure;
  }
  e.geometry = ElementGeometry{};
  e.geometry.type = GeometryType::kPoint;
  e.geometry.point = foot->point;
  e.geometry.direction = foot->normal;  // the face's normal at the foot, for GetFootNormal
  return std::nullopt;
}

void SetLine(ElementRecord& e, const gp_Pnt& from, const gp_Pnt& to) {
  e.geometry = LineGeometry(from, to);
}

void ComputeLinePtPt(Model& model, ElementRecord& e) {
  const gp_Pnt from = InputPoint(model, e, e.input1);
  const gp_Pnt to = InputPoint(model, e, e.input2);
  if (from.Distance(to) < kLengthResolution) FailUpdate(e, "its two points coincide");
  SetLine(e, from, to);
}

void ComputeNormalLine(Model& model, ElementRecord& e) {
  ElementRecord& surface = InputSurface(model, e, e.input1);
  const gp_Pnt p = InputPoint(model, e, e.input2);
  if (std::abs(e.end - e.start) < kLengthResolution) FailUpdate(e, "its length is zero");
  const std::optional<SurfaceFoot> foot = ProjectOnElement(surface, p);
  if (!foot) FailUpdate(e, "the point has no normal on " + surface.name);
  const gp_Vec n = gp_Vec(e.reverse ? foot->normal.Reversed() : foot->normal);
  SetLine(e, p.Translated(n * e.start), p.Translated(n * e.end));
}

}  // namespace

void ComputeElement(Model& model, std::uint64_t id) {
  if (std::optional<HostError> failure = TryComputeElement(model, id)) throw *failure;
}

std::optional<HostError> TryComputeElement(Model& model, std::uint64_t id) {
  ElementRecord& e = model.elements.at(id);
  try {
    std::optional<std::string> failure;
    switch (e.kind) {
      case ElementKind::kProjection:
        failure = ComputeProjection(model, e);
        break;
      case ElementKind::kLinePtPt:
        ComputeLinePtPt(model, e);
        break;
      case ElementKind::kNormalLine:
        ComputeNormalLine(model, e);
        break;
      default:
        // Loaded shapes, points at coordinates and datum copies hold their result already.
        break;
    }
    if (failure) return UpdateFailure(e, *failure);
  } catch (const Standard_Failure& failure) {
    return UpdateFailure(e, failure.GetMessageString());
  } catch (const HostError& error) {
    return error;
  }
  e.state = UpdateState::kComputed;
  return std::nullopt;
}

std::optional<HostError> FootAsProjection(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                          std::string projectionName, SurfaceFoot& foot) {
  ElementRecord e;
  e.kind = ElementKind::kProjection;
  e.name = std::move(projectionName);
  try {
    std::optional<SurfaceFoot> found;
    if (std::optional<std::string> failure = FootOnInput(model, e, surface, p, found)) {
      return UpdateFailure(e, *failure);
    }
    foot = *found;
  } catch (const Standard_Failure& failure) {
    return UpdateFailure(e, failure.GetMessageString());
  } catch (const HostError& error) {
    return error;
  }
  return std::nullopt;
}

std::optional<HostError> NormalAsLine(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                      std::string lineName, gp_Dir& direction) {
  ElementRecord e;
  e.kind = ElementKind::kNormalLine;
  e.name = std::move(lineName);
  e.start = 0.0;
  e.end = 10.0;
  try {
    ElementRecord& input = InputSurface(model, e, surface);
    const std::optional<SurfaceFoot> foot = ProjectOnElement(input, p);
    if (!foot) return UpdateFailure(e, "the point has no normal on " + input.name);
    const gp_Vec n(foot->normal);
    direction = LineGeometry(p.Translated(n * e.start), p.Translated(n * e.end)).direction;
  } catch (const Standard_Failure& failure) {
    return UpdateFailure(e, failure.GetMessageString());
  } catch (const HostError& error) {
    return error;
  }
  return std::nullopt;
}

std::optional<SurfaceFoot> ProjectOnElement(ElementRecord& surface, const gp_Pnt& p) {
  if (!HasFaces(surface.geometry.type)) {
    Fail(surface.name + " is not a surface", kErrorBadArgument);
  }
  if (!surface.prepared) surface.prepared = PrepareSurface(surface.geometry.shape);
  return ProjectOnSurface(*surface.prepared, p);
}

ElementGeometry LineGeometry(const gp_Pnt& from, const gp_Pnt& to) {
  ElementGeometry line;
  line.type = GeometryType::kLine;
  line.point = from;
  line.direction = gp_Dir(gp_Vec(from, to));
  line.length = from.Distance(to);
  return line;
}

void UpdatePending(Model& model) {
  model.updating.swap(model.pending);
  std::string firstFailure;
  for (std::uint64_t id : model.updating) {
    const ElementRecord* e = model.Find(id);
    if (e == nullptr || e->state != UpdateState::kPending) continue;
    try {
      ComputeElement(model, id);
    } catch (const HostError& error) {
      if (firstFailure.empty()) firstFailure = error.description();
    }
  }
  model.updating.clear();
  for (auto& [id, axis] : model.axisSystems) {
    if (axis.originType != 0 || axis.originPoint == 0) continue;
    const ElementRecord* point = model.Find(axis.originPoint);
    if (point != nullptr && point->geometry.type == GeometryType::kPoint) {
      axis.origin = point->geometry.point.XYZ();
    }
  }
  if (!firstFailure.empty()) Fail("The part update failed. " + firstFailure, kErrorUpdateFailed);
}

ElementRecord& ComputedElement(Model& model, std::uint64_t id) {
  ElementRecord* e = model.Find(id);
  if (e == nullptr) Fail("The element no longer exists", kErrorBadObject);
  if (e->state != UpdateState::kComputed) ComputeElement(model, id);
  return *e;
}

}  // namespace verolin::occt
