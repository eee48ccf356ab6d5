/*
 * Builds the fake host's in-memory model. Free helpers make surface geometries as projection and
 * normal closures. The Add methods create elements through NewElement, which takes an id from
 * NewId, records creation order and stores the element in elements_. Each Add method then appends
 * the element to setOrder_, so SetContents and InSet return elements in set order. Lookups go by
 * id and call Fail on unknown ids, and Live also rejects deleted elements; foot distance bounds
 * live apart from the elements, keyed by surface id in bounds_.
 */
#include "fakes/fake_cad_host.h"

#include <cmath>

#include "fakes/fake_cad_host_ids.h"
#include "hosts/host_error.h"

namespace verolin::testing {
namespace {

using namespace fake;  // NOLINT: the fake host's own ids

Vec3 Add(const Vec3& a, const Vec3& b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
Vec3 Scale(const Vec3& a, double s) {
  return {a.X * s, a.Y * s, a.Z * s};
}
double Dot(const Vec3& a, const Vec3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
double Length(const Vec3& a) {
  return std::sqrt(Dot(a, a));
}

}  // namespace

SurfaceGeometry Plane(const Vec3& point, const Vec3& normal, int materialSide) {
  // Normalised once, so every projection and normal uses a unit vector: a normal of (0,0,2)
  // becomes (0,0,1).
  const Vec3 n = Scale(normal, 1.0 / Length(normal));
  SurfaceGeometry g;
  g.materialSide = materialSide;
  g.project = [point, n](const Vec3& p) -> std::optional<Vec3> {
    // Subtracts the signed distance along n, so every point has a foot: with point at the origin
    // and n = (0,0,1), p = (1,2,5) gives (1,2,0).
    return Sub(p, Scale(n, Dot(Sub(p, point), n)));
  };
  g.normal = [n](const Vec3&) -> std::optional<Vec3> { return n; };
  return g;
}

BoundFn ExactBound(const SurfaceGeometry& geometry) {
  return [project = geometry.project](const Vec3& p) {
    const std::optional<Vec3> foot = project(p);
    // Without a foot point the bound is 0, the weakest there is.
    return foot ? Length(Sub(p, *foot)) : 0.0;
  };
}

SurfaceGeometry Sphere(const Vec3& centre, double radius) {
  SurfaceGeometry g;
  g.project = [centre, radius](const Vec3& p) -> std::optional<Vec3> {
    const Vec3 d = Sub(p, centre);
    const double len = Length(d);
    // Every point of the sphere is equally near the centre, so the centre gets no foot.
    if (len == 0.0) return std::nullopt;
    // Moves along the ray from the centre to radius length: centre at the origin, radius 2, p =
    // (0,0,4) gives (0,0,2).
    return Add(centre, Scale(d, radius / len));
  };
  g.normal = [centre](const Vec3& p) -> std::optional<Vec3> {
    const Vec3 d = Sub(p, centre);
    const double len = Length(d);
    if (len == 0.0) return std::nullopt;
    return Scale(d, 1.0 / len);
  };
  return g;
}

SurfaceGeometry Unreachable() {
  SurfaceGeometry g;
  g.project = [](const Vec3&) -> std::optional<Vec3> { return std::nullopt; };
  g.normal = [](const Vec3&) -> std::optional<Vec3> { return std::nullopt; };
  return g;
}

FakeAxisSystem AxisSystem(const std::string& name, bool current) {
  FakeAxisSystem a;
  a.name = name;
  a.current = current;
  return a;
}

FakeCadHost::FakeCadHost() {
  // A new host starts with exactly one axis system, and it is current.
  axisSystems_.push_back(AxisSystem("Absolute Axis System", true));
}

// ---------------------------------------------------------------- building the model

ElementHandle FakeCadHost::AddSurface(const std::string& name, SurfaceGeometry geometry,
                                      bool shown) {
  FakeElement& e = NewElement(FakeKind::Surface, "");
  e.name = name;
  e.shown = shown;
  // The geometry type codes follow FakeElement: 1 point, 3 straight line, 5 surface.
  e.geometryType = 5;
  e.surface = std::move(geometry);
  e.computed = true;
  e.inSet = true;
  // Model elements join the set at once, already computed, so SetContents lists them in the order
  // they were added.
  setOrder_.push_back(e.id);
  return ElementHandle{e.id};
}

ElementHandle FakeCadHost::AddLine(const std::string& name, const Vec3& originMm,
                                   const Vec3& direction, bool shown) {
  FakeElement& e = NewElement(FakeKind::Line, "");
  e.name = name;
  e.shown = shown;
  e.geometryType = 3;
  e.lineStart = originMm;
  e.direction = direction;
  // The end lies one direction vector past the origin; the direction is stored as given, not
  // normalised.
  e.lineEnd = Add(originMm, direction);
  e.computed = true;
  e.inSet = true;
  setOrder_.push_back(e.id);
  return ElementHandle{e.id};
}

ElementHandle FakeCadHost::AddPoint(const std::string& name, const Vec3& pointMm, bool shown) {
  FakeElement& e = NewElement(FakeKind::Point, "");
  e.name = name;
  e.shown = shown;
  e.geometryType = 1;
  e.point = pointMm;
  e.computed = true;
  e.inSet = true;
  setOrder_.push_back(e.id);
  return ElementHandle{e.id};
}

void FakeCadHost::SetAxisSystems(std::vector<FakeAxisSystem> systems) {
  // The previous list is dropped, the default absolute axis system included.
  axisSystems_ = std::move(systems);
}

// ---------------------------------------------------------------- inspection

const FakeElement& FakeCadHost::ElementOf(ElementHandle handle) const {
  auto it = elements_.find(handle.id);
  if (it == elements_.end()) Fail("unknown element");
  return it->second;
}

std::vector<const FakeElement*> FakeCadHost::SetContents() const {
  std::vector<const FakeElement*> out;
  // Uses at(), so every id in setOrder_ must still be a key of elements_.
  for (std::uint64_t id : setOrder_) out.push_back(&elements_.at(id));
  return out;
}

std::vector<const FakeElement*> FakeCadHost::InSet(FakeKind kind) const {
  std::vector<const FakeElement*> out;
  for (const FakeElement* e : SetContents()) {
    if (e->kind == kind) out.push_back(e);
  }
  return out;
}

std::vector<const FakeElement*> FakeCadHost::AllElements() const {
  std::vector<const FakeElement*> out;
  // Deleted elements are kept in elements_, so they appear here too.
  for (std::uint64_t id : creationOrder_) out.push_back(&elements_.at(id));
  return out;
}

// ---------------------------------------------------------------- private helpers

FakeElement& FakeCadHost::Live(std::uint64_t elementId) {
  auto it = elements_.find(elementId);
  if (it == elements_.end()) Fail("unknown element");
  if (it->second.deleted) Fail("element was deleted");
  return it->second;
}

FakeElement& FakeCadHost::NewElement(FakeKind kind, const std::string& namePrefix) {
  FakeElement e;
  e.id = NewId();
  e.kind = kind;
  // Numbering is per prefix: "Point" gives "Point.1", then "Point.2". An empty prefix leaves the
  // name empty for the caller to set.
  if (!namePrefix.empty()) e.name = namePrefix + "." + std::to_string(++nameCounters_[namePrefix]);
  creationOrder_.push_back(e.id);
  // elements_ owns the element; the returned reference stays valid as the std::map grows.
  return elements_[e.id] = std::move(e);
}

void FakeCadHost::CheckDocument(DocumentHandle doc) const {
  // Both the handle and the host's own documentId_ must equal kDocumentId; documentId_ starts at
  // 0, so every document check fails until it is set.
  if (doc.id != kDocumentId || documentId_ != kDocumentId) Fail("no such document");
}
void FakeCadHost::CheckPart(PartHandle part) const {
  if (part.id != kPartId || documentId_ != kDocumentId) Fail("no such part");
}

// ---------------------------------------------------------------- geometry and axis systems

double FakeCadHost::FootDistanceBound(ElementHandle surface, const Vec3& pointMm) {
  const auto it = elements_.find(surface.id);
  const auto bound = bounds_.find(surface.id);
  // An unknown surface, a deleted one, or one with no bound set all give 0.
  if (it == elements_.end() || it->second.deleted || bound == bounds_.end()) return 0.0;
  return bound->second(pointMm);
}

void FakeCadHost::SetFootDistanceBound(ElementHandle surface, BoundFn bound) {
  // Replaces any earlier bound; the surface is not checked against elements_.
  bounds_[surface.id] = std::move(bound);
}

}  // namespace verolin::testing
