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

bool IsLine(FakeKind kind) {
  return kind == FakeKind::Line || kind == FakeKind::DatumLine;
}

}  // namespace

SurfaceGeometry Plane(const Vec3& point, const Vec3& normal, int materialSide) {
  const Vec3 n = Scale(normal, 1.0 / Length(normal));
  SurfaceGeometry g;
  g.materialSide = materialSide;
  g.project = [point, n](const Vec3& p) -> std::optional<Vec3> {
    return Sub(p, Scale(n, Dot(Sub(p, point), n)));
  };
  g.normal = [n](const Vec3&) -> std::optional<Vec3> { return n; };
  return g;
}

BoundFn ExactBound(const SurfaceGeometry& geometry) {
  return [project = geometry.project](const Vec3& p) {
    const std::optional<Vec3> foot = project(p);
    return foot ? Length(Sub(p, *foot)) : 0.0;
  };
}

SurfaceGeometry Sphere(const Vec3& centre, double radius) {
  SurfaceGeometry g;
  g.project = [centre, radius](const Vec3& p) -> std::optional<Vec3> {
    const Vec3 d = Sub(p, centre);
    const double len = Length(d);
    if (len == 0.0) return std::nullopt;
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
  axisSystems_.push_back(AxisSystem("Absolute Axis System", true));
}

// ---------------------------------------------------------------- building the model

ElementHandle FakeCadHost::AddSurface(const std::string& name, SurfaceGeometry geometry,
                                      bool shown) {
  FakeElement& e = NewElement(FakeKind::Surface, "");
  e.name = name;
  e.shown = shown;
  e.geometryType = 5;
  e.surface = std::move(geometry);
  e.computed = true;
  e.inSet = true;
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
  if (!namePrefix.empty()) e.name = namePrefix + "." + std::to_string(++nameCounters_[namePrefix]);
  creationOrder_.push_back(e.id);
  return elements_[e.id] = std::move(e);
}

FakeAxisSystem& FakeCadHost::Axis(AxisSystemHandle axis) {
  if (axis.id < 1 || axis.id > axisSystems_.size()) Fail("unknown axis system");
  return axisSystems_[axis.id - 1];
}

void FakeCadHost::CheckDocument(DocumentHandle doc) const {
  if (doc.id != kDocumentId || documentId_ != kDocumentId) Fail("no such document");
}
void FakeCadHost::CheckPart(PartHandle part) const {
  if (part.id != kPartId || documentId_ != kDocumentId) Fail("no such part");
}
void FakeCadHost::CheckSelection(SelectionHandle selection) const {
  if (selection.id != kSelectionId) Fail("no such selection");
}
void FakeCadHost::CheckVis(VisPropertiesHandle vis) const {
  if (vis.id != kVisId) Fail("no such visual properties");
}

// ---------------------------------------------------------------- application and document

void FakeCadHost::ConnectCad() {
  failer.Record("ConnectCad");
  connected = true;
}

DocumentHandle FakeCadHost::OpenDocument(const std::string& path) {
  failer.Record("OpenDocument");
  if (!connected) Fail("no CAD application");
  openedPath = path;
  openedShown = true;
  documentId_ = kDocumentId;
  return DocumentHandle{kDocumentId};
}

DocumentHandle FakeCadHost::ReadDocument(const std::string& path) {
  failer.Record("ReadDocument");
  if (!connected) Fail("no CAD application");
  openedPath = path;
  openedShown = false;
  documentId_ = kDocumentId;
  return DocumentHandle{kDocumentId};
}

SelectionHandle FakeCadHost::SelectionOf(DocumentHandle doc) {
  failer.Record("SelectionOf");
  CheckDocument(doc);
  return SelectionHandle{kSelectionId};
}

PartHandle FakeCadHost::PartOf(DocumentHandle doc) {
  failer.Record("PartOf");
  CheckDocument(doc);
  return PartHandle{kPartId};
}

SettingControllerHandle FakeCadHost::SettingControllerAt(const std::string& name) {
  failer.Record("SettingControllerAt");
  settingControllerName = name;
  controllerId_ = kControllerId;
  return SettingControllerHandle{kControllerId};
}

MagnitudeValues FakeCadHost::GetMagnitudeValues(SettingControllerHandle controller,
                                                const std::string& magnitude) {
  failer.Record("GetMagnitudeValues");
  if (controller.id != controllerId_ || controllerId_ == 0) Fail("no such setting controller");
  magnitudeName = magnitude;
  return MagnitudeValues{unitName, 0.0, 0.0};
}

// ---------------------------------------------------------------- collections

GeometricSetHandle FakeCadHost::FindGeometricSet(PartHandle part, const std::string& name) {
  failer.Record("FindGeometricSet");
  CheckPart(part);
  if (!hasGeometricSet || name != geometricSetName) Fail("no geometrical set " + name);
  return GeometricSetHandle{kSetId};
}

ShapesHandle FakeCadHost::GetShapes(GeometricSetHandle set) {
  failer.Record("GetShapes");
  if (set.id != kSetId) Fail("no such geometrical set");
  return ShapesHandle{kShapesId};
}

int FakeCadHost::ShapeCount(ShapesHandle shapes) {
  failer.Record("ShapeCount");
  if (shapes.id != kShapesId) Fail("no such shape collection");
  return static_cast<int>(setOrder_.size());
}

ElementHandle FakeCadHost::ShapeAt(ShapesHandle shapes, int number) {
  failer.Record("ShapeAt");
  if (shapes.id != kShapesId) Fail("no such shape collection");
  if (number < 1 || number > static_cast<int>(setOrder_.size())) Fail("shape index out of range");
  return ElementHandle{setOrder_[number - 1]};
}

ElementHandle FakeCadHost::ShapeAt(ShapesHandle shapes, const std::string& name) {
  failer.Record("ShapeAt");
  if (shapes.id != kShapesId) Fail("no such shape collection");
  for (std::uint64_t id : setOrder_) {
    if (elements_.at(id).name == name) return ElementHandle{id};
  }
  Fail("no shape named " + name);
}

std::string FakeCadHost::NameOf(ElementHandle element) {
  failer.Record("NameOf");
  return Live(element.id).name;
}

int FakeCadHost::ShapeGeometryType(ElementHandle element) {
  failer.Record("ShapeGeometryType");
  return Live(element.id).geometryType;
}

std::optional<ShapesHandle> FakeCadHost::NestedShapes(ElementHandle element) {
  failer.Record("NestedShapes");
  Live(element.id);
  return std::nullopt;  // the fake's set holds no other set
}

double FakeCadHost::FootDistanceBound(ElementHandle surface, const Vec3& pointMm) {
  const auto it = elements_.find(surface.id);
  const auto bound = bounds_.find(surface.id);
  if (it == elements_.end() || it->second.deleted || bound == bounds_.end()) return 0.0;
  return bound->second(pointMm);
}

void FakeCadHost::SetFootDistanceBound(ElementHandle surface, BoundFn bound) {
  bounds_[surface.id] = std::move(bound);
}

int FakeCadHost::MaterialSide(ElementHandle surface) {
  failer.Record("MaterialSide");
  const FakeElement& e = Live(surface.id);
  return e.kind == FakeKind::Surface ? e.surface.materialSide : 0;
}

AnnotationSetsHandle FakeCadHost::AnnotationSetsOf(PartHandle part) {
  failer.Record("AnnotationSetsOf");
  CheckPart(part);
  return AnnotationSetsHandle{kAnnotationSetsId};
}

int FakeCadHost::AnnotationSetCount(AnnotationSetsHandle sets) {
  failer.Record("AnnotationSetCount");
  if (sets.id != kAnnotationSetsId) Fail("no such annotation sets");
  return static_cast<int>(annotationSetViews.size());
}

AnnotationSetHandle FakeCadHost::AnnotationSetAt(AnnotationSetsHandle sets, int number) {
  failer.Record("AnnotationSetAt");
  if (sets.id != kAnnotationSetsId) Fail("no such annotation sets");
  if (number < 1 || number > static_cast<int>(annotationSetViews.size())) {
    Fail("annotation set out of range");
  }
  return AnnotationSetHandle{kAnnotationSetBase + static_cast<std::uint64_t>(number)};
}

ViewsHandle FakeCadHost::ViewsOf(AnnotationSetHandle set) {
  failer.Record("ViewsOf");
  const auto number = static_cast<std::int64_t>(set.id - kAnnotationSetBase);
  if (number < 1 || number > static_cast<std::int64_t>(annotationSetViews.size())) {
    Fail("no such annotation set");
  }
  return ViewsHandle{set.id};
}

int FakeCadHost::ViewCount(ViewsHandle views) {
  failer.Record("ViewCount");
  const auto number = static_cast<std::int64_t>(views.id - kAnnotationSetBase);
  if (number < 1 || number > static_cast<std::int64_t>(annotationSetViews.size())) {
    Fail("no such views");
  }
  return annotationSetViews[static_cast<std::size_t>(number - 1)];
}

ViewHandle FakeCadHost::ViewAt(ViewsHandle views, int number) {
  failer.Record("ViewAt");
  const auto set = static_cast<std::int64_t>(views.id - kAnnotationSetBase);
  if (set < 1 || set > static_cast<std::int64_t>(annotationSetViews.size())) Fail("no such views");
  if (number < 1 || number > annotationSetViews[static_cast<std::size_t>(set - 1)]) {
    Fail("view out of range");
  }
  return ViewHandle{kViewBase * static_cast<std::uint64_t>(set) +
                    static_cast<std::uint64_t>(number)};
}

UserSurfacesHandle FakeCadHost::UserSurfacesOf(PartHandle part) {
  failer.Record("UserSurfacesOf");
  CheckPart(part);
  return UserSurfacesHandle{kUserSurfacesId};
}

AxisSystemsHandle FakeCadHost::AxisSystemsOf(PartHandle part) {
  failer.Record("AxisSystemsOf");
  CheckPart(part);
  return AxisSystemsHandle{kAxisSystemsId};
}

int FakeCadHost::AxisSystemCount(AxisSystemsHandle systems) {
  failer.Record("AxisSystemCount");
  if (systems.id != kAxisSystemsId) Fail("no such axis systems");
  return static_cast<int>(axisSystems_.size());
}

AxisSystemHandle FakeCadHost::AxisSystemAt(AxisSystemsHandle systems, int number) {
  failer.Record("AxisSystemAt");
  if (systems.id != kAxisSystemsId) Fail("no such axis systems");
  if (number < 1 || number > static_cast<int>(axisSystems_.size())) Fail("axis out of range");
  return AxisSystemHandle{static_cast<std::uint64_t>(number)};
}

// ---------------------------------------------------------------- shape factory

ShapeFactoryHandle FakeCadHost::ShapeFactoryOf(PartHandle part) {
  failer.Record("ShapeFactoryOf");
  CheckPart(part);
  return ShapeFactoryHandle{kFactoryId};
}

// ---------------------------------------------------------------- reading

Vec3 FakeCadHost::GetOrigin(ElementHandle line) {
  failer.Record("GetOrigin");
  const FakeElement& e = Live(line.id);
  if (!IsLine(e.kind)) Fail("not a line");
  if (!e.computed) Fail("line not computed");
  return e.lineStart;
}

Vec3 FakeCadHost::GetDirection(ElementHandle line) {
  failer.Record("GetDirection");
  const FakeElement& e = Live(line.id);
  if (!IsLine(e.kind)) Fail("not a line");
  if (!e.computed) Fail("line not computed");
  return e.direction;
}

Vec3 FakeCadHost::GetOrigin(AxisSystemHandle axis) {
  failer.Record("GetOrigin");
  return Axis(axis).origin;
}
Vec3 FakeCadHost::GetXAxis(AxisSystemHandle axis) {
  failer.Record("GetXAxis");
  return Axis(axis).x;
}
Vec3 FakeCadHost::GetYAxis(AxisSystemHandle axis) {
  failer.Record("GetYAxis");
  return Axis(axis).y;
}
Vec3 FakeCadHost::GetZAxis(AxisSystemHandle axis) {
  failer.Record("GetZAxis");
  return Axis(axis).z;
}
bool FakeCadHost::IsCurrent(AxisSystemHandle axis) {
  failer.Record("IsCurrent");
  return Axis(axis).current;
}

// ---------------------------------------------------------------- display

void FakeCadHost::SelectionClear(SelectionHandle selection) {
  failer.Record("SelectionClear");
  CheckSelection(selection);
  selectedElements_.clear();
}

void FakeCadHost::SelectionAdd(SelectionHandle selection, ElementHandle element) {
  failer.Record("SelectionAdd");
  CheckSelection(selection);
  selectedElements_.push_back(Live(element.id).id);
}

VisPropertiesHandle FakeCadHost::VisPropertiesOf(SelectionHandle selection) {
  failer.Record("VisPropertiesOf");
  CheckSelection(selection);
  return VisPropertiesHandle{kVisId};
}

int FakeCadHost::GetShowState(VisPropertiesHandle vis) {
  failer.Record("GetShowState");
  CheckVis(vis);
  if (selectedElements_.empty()) Fail("selection is empty");
  return Live(selectedElements_.front()).shown ? 0 : 1;
}

void FakeCadHost::SetVisPropertyMode(VisPropertiesHandle vis, int value) {
  failer.Record("SetVisPropertyMode");
  CheckVis(vis);
  visPropertyModes.push_back(value);
}

}  // namespace verolin::testing
