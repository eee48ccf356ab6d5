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
  return kind == FakeKind::Line || kind == FakeKind::DatumLine || kind == FakeKind::NormalLine;
}
bool IsPoint(FakeKind kind) {
  return kind == FakeKind::Point || kind == FakeKind::Projection || kind == FakeKind::DatumPoint;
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

FakeElement& FakeCadHost::Referenced(ReferenceHandle reference) {
  auto it = references_.find(reference.id);
  if (it == references_.end()) Fail("unknown reference");
  return Live(it->second);
}

FakeElement& FakeCadHost::NewElement(FakeKind kind, const std::string& namePrefix) {
  FakeElement e;
  e.id = NewId();
  e.kind = kind;
  if (!namePrefix.empty()) e.name = namePrefix + "." + std::to_string(++nameCounters_[namePrefix]);
  creationOrder_.push_back(e.id);
  return elements_[e.id] = std::move(e);
}

void FakeCadHost::Compute(FakeElement& e) {
  switch (e.kind) {
    case FakeKind::Surface:
    case FakeKind::Line:
    case FakeKind::Point:
      break;
    case FakeKind::Projection: {
      const FakeElement& point = Live(e.sources.at(0));
      const FakeElement& surface = Live(e.sources.at(1));
      if (!point.computed) Fail("projection: point not computed");
      if (surface.kind != FakeKind::Surface) Fail("projection: not a surface");
      const std::optional<Vec3> foot = surface.surface.project(point.point);
      if (!foot) Fail("projection: no solution");
      e.point = *foot;
      break;
    }
    case FakeKind::DatumPoint: {
      const FakeElement& source = Live(e.sources.at(0));
      if (!IsPoint(source.kind) || !source.computed) Fail("datum point: source has no result");
      e.point = source.point;
      break;
    }
    case FakeKind::DatumLine: {
      const FakeElement& source = Live(e.sources.at(0));
      if (!IsLine(source.kind) || !source.computed) Fail("datum line: source has no result");
      e.lineStart = source.lineStart;
      e.lineEnd = source.lineEnd;
      e.direction = source.direction;
      break;
    }
    case FakeKind::NormalLine:
      break;  // computed when created: the surface and point are fixed
  }
  e.computed = true;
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
void FakeCadHost::CheckFactory(ShapeFactoryHandle factory) const {
  if (factory.id != kFactoryId) Fail("no such shape factory");
}
void FakeCadHost::CheckVis(VisPropertiesHandle vis) const {
  if (vis.id != kVisId) Fail("no such visual properties");
}

// ---------------------------------------------------------------- application and document

void FakeCadHost::ConnectCad() {
  failer.Record("ConnectCad");
  connected = true;
}

void FakeCadHost::AskReadStop() {
  for (int i = 0; i < readStopChecks; ++i) {
    if (readStop && readStop()) Fail("reading the model was stopped");
  }
}

DocumentHandle FakeCadHost::OpenDocument(const std::string& path) {
  failer.Record("OpenDocument");
  if (!connected) Fail("no CAD application");
  AskReadStop();
  openedPath = path;
  openedShown = true;
  documentId_ = kDocumentId;
  return DocumentHandle{kDocumentId};
}

DocumentHandle FakeCadHost::ReadDocument(const std::string& path) {
  failer.Record("ReadDocument");
  if (!connected) Fail("no CAD application");
  AskReadStop();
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

void FakeCadHost::SaveModelAs(DocumentHandle doc, const std::string& path) {
  failer.Record("SaveModelAs");
  CheckDocument(doc);
  savedAs.push_back(path);
}

void FakeCadHost::CloseModel(DocumentHandle doc) {
  failer.Record("CloseModel");
  CheckDocument(doc);
  closed = true;
  documentId_ = 0;
}

void FakeCadHost::SetDisplayFileAlerts(bool on) {
  failer.Record("SetDisplayFileAlerts");
  displayFileAlerts = on;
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

AxisSystemHandle FakeCadHost::AddAxisSystem(AxisSystemsHandle systems) {
  failer.Record("AddAxisSystem");
  if (systems.id != kAxisSystemsId) Fail("no such axis systems");
  FakeAxisSystem added;
  added.name = "Axis System." + std::to_string(axisSystems_.size() + 1);
  axisSystems_.push_back(added);
  return AxisSystemHandle{axisSystems_.size()};
}

// ---------------------------------------------------------------- construction

ShapeFactoryHandle FakeCadHost::ShapeFactoryOf(PartHandle part) {
  failer.Record("ShapeFactoryOf");
  CheckPart(part);
  return ShapeFactoryHandle{kFactoryId};
}

ReferenceHandle FakeCadHost::MakeReference(PartHandle part, ElementHandle element) {
  failer.Record("MakeReference");
  CheckPart(part);
  Live(element.id);
  const std::uint64_t id = NewId();
  references_[id] = element.id;
  return ReferenceHandle{id};
}

ElementHandle FakeCadHost::CreatePointXYZ(ShapeFactoryHandle factory, double x, double y,
                                          double z) {
  failer.Record("CreatePointXYZ");
  CheckFactory(factory);
  FakeElement& e = NewElement(FakeKind::Point, "Point");
  e.geometryType = 1;
  e.point = {x, y, z};
  e.computed = true;
  return ElementHandle{e.id};
}

ElementHandle FakeCadHost::CreateProjection(ShapeFactoryHandle factory, ReferenceHandle point,
                                            ReferenceHandle surface) {
  failer.Record("CreateProjection");
  CheckFactory(factory);
  const std::uint64_t pointId = Referenced(point).id;
  const std::uint64_t surfaceId = Referenced(surface).id;
  FakeElement& e = NewElement(FakeKind::Projection, "Project");
  e.geometryType = 1;
  e.sources = {pointId, surfaceId};
  return ElementHandle{e.id};
}

void FakeCadHost::SetProjectionOptions(ElementHandle projection, int solutionType, bool normal,
                                       int smoothing) {
  failer.Record("SetProjectionOptions");
  FakeElement& e = Live(projection.id);
  if (e.kind != FakeKind::Projection) Fail("not a projection");
  e.projectionOptions = {solutionType, normal ? 1 : 0, smoothing};
}

ElementHandle FakeCadHost::CreateDatumPoint(ShapeFactoryHandle factory, ReferenceHandle source) {
  failer.Record("CreateDatumPoint");
  CheckFactory(factory);
  const std::uint64_t sourceId = Referenced(source).id;
  FakeElement& e = NewElement(FakeKind::DatumPoint, "Point");
  e.geometryType = 1;
  e.sources = {sourceId};
  return ElementHandle{e.id};
}

ElementHandle FakeCadHost::CreateDatumLine(ShapeFactoryHandle factory, ReferenceHandle source) {
  failer.Record("CreateDatumLine");
  CheckFactory(factory);
  const std::uint64_t sourceId = Referenced(source).id;
  FakeElement& e = NewElement(FakeKind::DatumLine, "Line");
  e.geometryType = 3;
  e.sources = {sourceId};
  return ElementHandle{e.id};
}

ElementHandle FakeCadHost::CreateNormalLine(ShapeFactoryHandle factory, ReferenceHandle surface,
                                            ReferenceHandle point, double start, double end,
                                            bool reverse) {
  failer.Record("CreateNormalLine");
  CheckFactory(factory);
  const FakeElement& s = Referenced(surface);
  const FakeElement& p = Referenced(point);
  if (s.kind != FakeKind::Surface || !s.surface.normal) Fail("normal line: not a surface");
  if (!p.computed) Fail("normal line: point not computed");
  std::optional<Vec3> n = s.surface.normal(p.point);
  if (!n) Fail("normal line: no normal at the point");
  if (reverse) *n = Scale(*n, -1.0);
  const std::uint64_t surfaceId = s.id;
  const std::uint64_t pointId = p.id;
  const Vec3 base = p.point;
  FakeElement& e = NewElement(FakeKind::NormalLine, "Line");
  e.geometryType = 3;
  e.sources = {surfaceId, pointId};
  e.lineStart = Add(base, Scale(*n, start));
  e.lineEnd = Add(base, Scale(*n, end));
  e.direction = *n;
  e.computed = true;
  return ElementHandle{e.id};
}

void FakeCadHost::DeleteShape(ShapeFactoryHandle factory, ElementHandle element) {
  failer.Record("DeleteShape");
  CheckFactory(factory);
  FakeElement& e = Live(element.id);
  e.deleted = true;
  e.inSet = false;
  std::erase(setOrder_, e.id);
  std::erase(selectedElements_, e.id);
}

void FakeCadHost::DeleteShape(ShapeFactoryHandle factory, ReferenceHandle reference) {
  failer.Record("DeleteShape");
  CheckFactory(factory);
  FakeElement& e = Referenced(reference);
  e.deleted = true;
  e.inSet = false;
  std::erase(setOrder_, e.id);
  std::erase(selectedElements_, e.id);
}

void FakeCadHost::AppendShape(GeometricSetHandle set, ElementHandle element) {
  failer.Record("AppendShape");
  if (set.id != kSetId) Fail("no such geometrical set");
  FakeElement& e = Live(element.id);
  if (e.inSet) Fail("element already in the set");
  e.inSet = true;
  setOrder_.push_back(e.id);
}

void FakeCadHost::UpdateElement(PartHandle part, ElementHandle element) {
  failer.Record("UpdateElement");
  CheckPart(part);
  Compute(Live(element.id));
}

void FakeCadHost::UpdatePart(PartHandle part) {
  failer.Record("UpdatePart");
  CheckPart(part);
  ++updatePartCount;
  // Like the real host, the part update fails while an element of the set cannot be computed.
  for (std::uint64_t id : setOrder_) {
    FakeElement& e = elements_.at(id);
    if (!e.computed) Compute(e);
  }
}

// ---------------------------------------------------------------- reading

Vec3 FakeCadHost::GetCoordinates(ElementHandle point) {
  failer.Record("GetCoordinates");
  const FakeElement& e = Live(point.id);
  if (!IsPoint(e.kind)) Fail("not a point");
  if (!e.computed) Fail("point not computed");
  return e.point;
}

Vec3 FakeCadHost::GetFootNormal(ElementHandle projection) {
  failer.Record("GetFootNormal");
  const FakeElement& e = Live(projection.id);
  if (e.kind != FakeKind::Projection) Fail("not a projection");
  if (!e.computed) Fail("projection not computed");
  const FakeElement& surface = Live(e.sources.at(1));
  if (!surface.surface.normal) Fail("the surface has no normal");
  const std::optional<Vec3> n = surface.surface.normal(e.point);
  if (!n) Fail("no normal at the foot point");
  return *n;
}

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

// ---------------------------------------------------------------- axis system writing

void FakeCadHost::SetOriginType(AxisSystemHandle axis, int type) {
  failer.Record("SetOriginType");
  Axis(axis).originType = type;
}
void FakeCadHost::PutOrigin(AxisSystemHandle axis, const Vec3& originMm) {
  failer.Record("PutOrigin");
  Axis(axis).origin = originMm;
}
void FakeCadHost::SetXAxisType(AxisSystemHandle axis, int type) {
  failer.Record("SetXAxisType");
  Axis(axis).xAxisType = type;
}
void FakeCadHost::SetYAxisType(AxisSystemHandle axis, int type) {
  failer.Record("SetYAxisType");
  Axis(axis).yAxisType = type;
}
void FakeCadHost::SetZAxisType(AxisSystemHandle axis, int type) {
  failer.Record("SetZAxisType");
  Axis(axis).zAxisType = type;
}
void FakeCadHost::PutXAxis(AxisSystemHandle axis, const Vec3& direction) {
  failer.Record("PutXAxis");
  Axis(axis).x = direction;
}
void FakeCadHost::PutYAxis(AxisSystemHandle axis, const Vec3& direction) {
  failer.Record("PutYAxis");
  Axis(axis).y = direction;
}
void FakeCadHost::PutZAxis(AxisSystemHandle axis, const Vec3& direction) {
  failer.Record("PutZAxis");
  Axis(axis).z = direction;
}
void FakeCadHost::SetInWorkObject(PartHandle part, AxisSystemHandle axis) {
  failer.Record("SetInWorkObject");
  CheckPart(part);
  FakeAxisSystem& chosen = Axis(axis);
  for (FakeAxisSystem& a : axisSystems_) a.inWorkObject = false;
  chosen.inWorkObject = true;
}
void FakeCadHost::SetCurrent(AxisSystemHandle axis, bool current) {
  failer.Record("SetCurrent");
  FakeAxisSystem& chosen = Axis(axis);
  // A part has at most one current axis system.
  if (current) {
    for (FakeAxisSystem& a : axisSystems_) a.current = false;
  }
  chosen.current = current;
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
