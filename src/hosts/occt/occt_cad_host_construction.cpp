// Construction, update and reading of elements.

#include <algorithm>

#include "hosts/occt/compute_element.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {
namespace {

Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

// Walks up the parent links from `of` until it reaches parent 0 or a missing record. For example,
// when B is a child of set A and A is appended into B, the walk from B reaches A, so the call is
// refused.
bool IsAncestorOrSelf(const Model& model, std::uint64_t candidate, std::uint64_t of) {
  for (std::uint64_t id = of; id != 0;) {
    if (id == candidate) return true;
    const ElementRecord* e = model.Find(id);
    id = e == nullptr ? 0 : e->parent;
  }
  return false;
}

}  // namespace

OcctCadHost::ElementRef OcctCadHost::FactoryInput(ShapeFactoryHandle factory,
                                                  std::uint64_t reference) const {
  const Model& model = FixedObject(factory.id, kShapeFactoryObject, "shape factory");
  const ElementRef ref = Element(reference);
  // The factory and the element must share a document, because only the element's local id goes
  // into the new record.
  if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  return ref;
}

ShapeFactoryHandle OcctCadHost::ShapeFactoryOf(PartHandle part) {
  const Model& model = FixedObject(part.id, kPartObject, "part");
  return ShapeFactoryHandle{Compose(model.serial, kShapeFactoryObject)};
}

ReferenceHandle OcctCadHost::MakeReference(PartHandle part, ElementHandle element) {
  const Model& model = FixedObject(part.id, kPartObject, "part");
  if (Element(element.id).model != &model) {
    Fail("The element belongs to another document", kErrorBadObject);
  }
  // A reference stands for its element; it needs no record of its own.
  return ReferenceHandle{element.id};
}

ElementHandle OcctCadHost::CreatePointXYZ(ShapeFactoryHandle factory, double x, double y,
                                          double z) {
  Model& model = FixedObject(factory.id, kShapeFactoryObject, "shape factory");
  // The coordinates are checked before the element is made, so bad input leaves no element behind.
  // The point's geometry is complete at once.
  CheckCoordinates(x, y, z);
  ElementHandle handle;
  ElementRecord& e = NewElement(model, ElementKind::kPointXYZ, NamePrefix::kPoint, false, handle);
  e.geometry.type = GeometryType::kPoint;
  e.geometry.point = gp_Pnt(x, y, z);
  return handle;
}

ElementHandle OcctCadHost::CreateProjection(ShapeFactoryHandle factory, ReferenceHandle point,
                                            ReferenceHandle surface) {
  const ElementRef p = FactoryInput(factory, point.id);
  const ElementRef s = FactoryInput(factory, surface.id);
  ElementHandle handle;
  ElementRecord& e =
      NewElement(*p.model, ElementKind::kProjection, NamePrefix::kProject, true, handle);
  // A projection stores only the local ids of its point and surface; its geometry comes from
  // computing it later.
  e.input1 = p.local;
  e.input2 = s.local;
  return handle;
}

void OcctCadHost::SetProjectionOptions(ElementHandle projection, int solutionType, bool normal,
                                       int smoothing) {
  const ElementRef ref = Element(projection.id);
  ElementRecord& e = *ref.element;
  if (e.kind != ElementKind::kProjection) Fail(e.name + " is not a projection", kErrorBadArgument);
  // Unchanged options return early, so a computed projection stays computed.
  if (e.solutionType == solutionType && e.alongNormal == normal && e.smoothing == smoothing) {
    return;
  }
  e.solutionType = solutionType;
  e.alongNormal = normal;
  e.smoothing = smoothing;
  // The state check keeps the id from being queued twice when the options change again before an
  // update.
  if (e.state != UpdateState::kPending) {
    e.state = UpdateState::kPending;
    ref.model->pending.push_back(ref.local);
  }
}

ElementHandle OcctCadHost::CreateDatumPoint(ShapeFactoryHandle factory, ReferenceHandle source) {
  const ElementRef src = FactoryInput(factory, source.id);
  // The new point stores the source's position and no input, so later changes to the source do not
  // move it.
  const ElementRecord& computed = ComputedElement(*src.model, src.local);
  if (computed.geometry.type != GeometryType::kPoint) {
    Fail(computed.name + " is not a point", kErrorBadArgument);
  }
  const gp_Pnt point = computed.geometry.point;
  ElementHandle handle;
  ElementRecord& e =
      NewElement(*src.model, ElementKind::kDatumPoint, NamePrefix::kPoint, false, handle);
  e.geometry.type = GeometryType::kPoint;
  e.geometry.point = point;
  return handle;
}

ElementHandle OcctCadHost::CreateDatumLine(ShapeFactoryHandle factory, ReferenceHandle source) {
  const ElementRef src = FactoryInput(factory, source.id);
  const ElementRecord& computed = ComputedElement(*src.model, src.local);
  if (computed.geometry.type != GeometryType::kLine) {
    Fail(computed.name + " is not a straight line", kErrorBadArgument);
  }
  // Like the datum point, the line keeps no input and so does not follow its source.
  ElementGeometry line = computed.geometry;
  line.shape.Nullify();  // a copy: its edge is built from the values when needed
  ElementHandle handle;
  ElementRecord& e =
      NewElement(*src.model, ElementKind::kDatumLine, NamePrefix::kLine, false, handle);
  e.geometry = line;
  return handle;
}

ElementHandle OcctCadHost::CreateNormalLine(ShapeFactoryHandle factory, ReferenceHandle surface,
                                            ReferenceHandle point, double start, double end,
                                            bool reverse) {
  const ElementRef s = FactoryInput(factory, surface.id);
  const ElementRef p = FactoryInput(factory, point.id);
  ElementHandle handle;
  ElementRecord& e =
      NewElement(*s.model, ElementKind::kNormalLine, NamePrefix::kLine, true, handle);
  // The surface is the first input and the point the second; start, end and reverse are only
  // stored here, for computing the line later.
  e.input1 = s.local;
  e.input2 = p.local;
  e.start = start;
  e.end = end;
  e.reverse = reverse;
  return handle;
}

void OcctCadHost::DeleteShape(ShapeFactoryHandle factory, ElementHandle element) {
  const ElementRef ref = FactoryInput(factory, element.id);
  RemoveElement(*ref.model, ref.local);
  // Elements built from it keep their last result; a pending one fails when computed.
}

void OcctCadHost::DeleteShape(ShapeFactoryHandle factory, ReferenceHandle reference) {
  DeleteShape(factory, ElementHandle{reference.id});
}

void OcctCadHost::AppendShape(GeometricSetHandle set, ElementHandle element) {
  const ElementRef target = SetElement(set.id);
  const ElementRef child = Element(element.id);
  if (child.model != target.model) Fail("The element belongs to another document", kErrorBadObject);
  if (IsAncestorOrSelf(*target.model, child.local, target.local)) {
    Fail("A set cannot hold itself or a set that holds it", kErrorBadArgument);
  }
  // The element is appended as a child of the set.
  AppendChild(*target.model, target.local, child.local);
}

void OcctCadHost::UpdateElement(PartHandle part, ElementHandle element) {
  Model& model = FixedObject(part.id, kPartObject, "part");
  const ElementRef ref = Element(element.id);
  if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  // Only an element that is not yet computed is computed, and a failure is thrown as a HostError.
  if (ref.element->state != UpdateState::kComputed) ComputeElement(model, ref.local);
}

std::optional<HostError> OcctCadHost::TryUpdateElement(PartHandle part, ElementHandle element) {
  try {
    Model& model = FixedObject(part.id, kPartObject, "part");
    const ElementRef ref = Element(element.id);
    if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
    // An element that is already computed answers with no error, and so does one computed without
    // failure; failures are returned instead of thrown.
    if (ref.element->state == UpdateState::kComputed) return std::nullopt;
    return TryComputeElement(model, ref.local);
  } catch (const HostError& e) {
    return e;
  }
}

void OcctCadHost::UpdatePart(PartHandle part) {
  // Computes the elements queued as pending in the part's model, such as projections whose options
  // changed.
  UpdatePending(FixedObject(part.id, kPartObject, "part"));
}

// --- Reading

Vec3 OcctCadHost::GetCoordinates(ElementHandle point) {
  const ElementRef ref = Element(point.id);
  // The record comes from ComputedElement, and its geometry type is checked on the result it gives
  // back.
  const ElementRecord& e = ComputedElement(*ref.model, ref.local);
  if (e.geometry.type != GeometryType::kPoint) Fail(e.name + " is not a point", kErrorBadArgument);
  return ToVec3(e.geometry.point.XYZ());
}

Vec3 OcctCadHost::GetFootNormal(ElementHandle projection) {
  const ElementRef ref = Element(projection.id);
  const ElementRecord& e = ComputedElement(*ref.model, ref.local);
  // The check is on the kind, not the geometry type, and the answer is the computed direction
  // stored with the projection.
  if (e.kind != ElementKind::kProjection) Fail(e.name + " is not a projection", kErrorBadArgument);
  return ToVec3(e.geometry.direction.XYZ());
}

Vec3 OcctCadHost::GetOrigin(ElementHandle line) {
  const ElementRef ref = Element(line.id);
  const ElementRecord& e = ComputedElement(*ref.model, ref.local);
  if (e.geometry.type != GeometryType::kLine) {
    Fail(e.name + " is not a straight line", kErrorBadArgument);
  }
  // A line's origin is the point stored with its geometry.
  return ToVec3(e.geometry.point.XYZ());
}

Vec3 OcctCadHost::GetDirection(ElementHandle line) {
  const ElementRef ref = Element(line.id);
  const ElementRecord& e = ComputedElement(*ref.model, ref.local);
  if (e.geometry.type != GeometryType::kLine) {
    Fail(e.name + " is not a straight line", kErrorBadArgument);
  }
  // A zero-length line has an origin but no direction, so only this reader refuses it.
  if (e.geometry.zeroLength)
    Fail(e.name + " has zero length and so no direction", kErrorBadArgument);
  return ToVec3(e.geometry.direction.XYZ());
}

}  // namespace verolin::occt
