/*
 * Computes what a projection or normal-line element would give without creating the element. The
 * surface is looked up and checked, its per-face data is built once and kept on the record, and a
 * foot is searched on it. A missing element, an OCCT exception and an absent foot all come back as
 * the HostError that an update of the named element would report.
 */
#include "hosts/occt/compute_element.h"

#include <Standard_Failure.hxx>

#include <string>
#include <utility>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/surface_projection.h"

namespace verolin::occt {
namespace {

// Every update failure carries kErrorUpdateFailed and names the element: for an element named P
// the text reads "Cannot compute P: " followed by the reason.
HostError UpdateFailure(const std::string& element, const std::string& why) {
  return HostError("Cannot compute " + element + ": " + why, kErrorUpdateFailed);
}

// The surface the element named `element` is built on, or the failure its update reports.
ElementRecord& InputSurface(Model& model, const std::string& element, std::uint64_t id) {
  ElementRecord* input = model.Find(id);
  if (input == nullptr)
    throw UpdateFailure(element, "an element it is built from has been deleted");
  if (!HasFaces(input->geometry.type))
    throw UpdateFailure(element, input->name + " is not a surface");
  return *input;
}

}  // namespace

std::optional<HostError> FootAsProjection(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                          std::string projectionName, SurfaceFoot& foot) {
  // A projection without a foot point is the common outcome of a search, not an exception.
  try {
    ElementRecord& input = InputSurface(model, projectionName, surface);
    const std::optional<SurfaceFoot> found = ProjectOnElement(input, p);
    if (!found) {
      return UpdateFailure(projectionName,
                           "no point of " + input.name + " lies along its normal from the point");
    }
    foot = *found;
  } catch (const Standard_Failure& failure) {
    // OCCT exceptions from preparing or projecting become the same update failure, with OCCT's
    // message as the reason.
    return UpdateFailure(projectionName, failure.GetMessageString());
  } catch (const HostError& error) {
    return error;
  }
  return std::nullopt;
}

std::optional<HostError> NormalAsLine(Model& model, std::uint64_t surface, const gp_Pnt& p,
                                      std::string lineName, gp_Dir& direction) {
  constexpr double kStart = 0.0, kEnd = 10.0;
  try {
    ElementRecord& input = InputSurface(model, lineName, surface);
    const std::optional<SurfaceFoot> foot = ProjectOnElement(input, p);
    if (!foot) return UpdateFailure(lineName, "the point has no normal on " + input.name);
    const gp_Vec n(foot->normal);
    // With kStart at 0 the line runs from p to 10 mm along the foot's normal, so the result is
    // that unit normal, passed through the same line construction a normal line element uses.
    direction = LineGeometry(p.Translated(n * kStart), p.Translated(n * kEnd)).direction;
  } catch (const Standard_Failure& failure) {
    return UpdateFailure(lineName, failure.GetMessageString());
  } catch (const HostError& error) {
    return error;
  }
  return std::nullopt;
}

std::optional<SurfaceFoot> ProjectOnElement(ElementRecord& surface, const gp_Pnt& p) {
  if (!HasFaces(surface.geometry.type)) {
    Fail(surface.name + " is not a surface", kErrorBadArgument);
  }
  // The prepared data is built on the first projection and kept on the record, which is why the
  // record is taken non-const; later calls reuse it.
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

void UpdateAxisOrigins(Model& model) {
  for (auto& [id, axis] : model.axisSystems) {
    // Only origins given by a point element (type 0) with a set id follow it; a missing or
    // non-point element leaves the last origin in place.
    if (axis.originType != 0 || axis.originPoint == 0) continue;
    const ElementRecord* point = model.Find(axis.originPoint);
    if (point != nullptr && point->geometry.type == GeometryType::kPoint) {
      axis.origin = point->geometry.point.XYZ();
    }
  }
}

ElementRecord& ExistingElement(Model& model, std::uint64_t id) {
  ElementRecord* e = model.Find(id);
  if (e == nullptr) Fail("The element no longer exists", kErrorBadObject);
  return *e;
}

}  // namespace verolin::occt
