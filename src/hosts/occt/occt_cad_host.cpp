// Application, documents, handles and collections of the model engine.

#include "hosts/occt/occt_cad_host.h"

#include <cstdlib>
#include <utility>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/length_unit.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/xcaf_application.h"

namespace verolin {

// Builds the full engine and keeps only its CadHost. The port pointers that MakeOcctEngine also
// returns are dropped here, so the caller owns the host solely through this pointer.
std::unique_ptr<CadHost> MakeOcctCadHost(const OcctCadHostOptions& options) {
  return std::move(MakeOcctEngine(options).cad);
}

// The requested unit and the VEROLIN_CAD_LENGTH_UNIT environment value (null when unset) both go
// to ResolveLengthUnit, which settles the unit string the host is built with.
OcctEngine MakeOcctEngine(const OcctCadHostOptions& options) {
  auto engine = std::make_unique<occt::OcctCadHost>(
      occt::ResolveLengthUnit(options.lengthUnit, std::getenv("VEROLIN_CAD_LENGTH_UNIT")));
  // The raw pointer stays valid after the unique_ptr is moved into the result, because moving a
  // unique_ptr does not move the object. That one host object then fills each of the four
  // remaining fields.
  occt::OcctCadHost* ports = engine.get();
  return OcctEngine{std::move(engine), ports, ports, ports, ports};
}

}  // namespace verolin

namespace verolin::occt {
namespace {

// A handle id is split into two parts: the low 40 bits hold the local id and the bits above hold
// the model's serial.
constexpr int kLocalBits = 40;
constexpr std::uint64_t kLocalMask = (std::uint64_t{1} << kLocalBits) - 1;

[[noreturn]] void BadObject(const char* what) {
  Fail(std::string("The ") + what + " does not exist (closed, deleted or never made)",
       kErrorBadObject);
}

}  // namespace

OcctCadHost::OcctCadHost(std::string lengthUnit) : lengthUnit_(std::move(lengthUnit)) {}

// Locate recovers `local` only while it stays below 2^40. For example, serial 3 and local 5 give 3
// << 40 | 5 = 3298534883333, and Locate splits that back into 3 and 5.
std::uint64_t OcctCadHost::Compose(std::uint64_t serial, std::uint64_t local) {
  return (serial << kLocalBits) | local;
}

// The last model found is cached, because successive lookups usually hit one document. A serial
// with no open model gives an empty Located with a null model, and every caller turns that into a
// bad-object failure.
OcctCadHost::Located OcctCadHost::Locate(std::uint64_t id) const {
  const std::uint64_t serial = id >> kLocalBits;
  // lastModel_ is null at the start and after any close or release, so a cached serial alone never
  // reuses a model that is gone.
  if (serial != lastSerial_ || lastModel_ == nullptr) {
    const auto it = models_.find(serial);
    if (it == models_.end()) return {};
    lastSerial_ = serial;
    lastModel_ = it->second.get();
  }
  return {lastModel_, id & kLocalMask};
}

// Fixed objects (document, part, factories, view and so on) have no record of their own. Their id
// is the model's serial composed with a fixed local id, so a part handle passed where a document
// is expected fails unless the two fixed ids are equal.
Model& OcctCadHost::FixedObject(std::uint64_t id, FixedObjectId which, const char* what) const {
  const Located at = Locate(id);
  if (at.model == nullptr || at.local != which) BadObject(what);
  return *at.model;
}

OcctCadHost::ElementRef OcctCadHost::Element(std::uint64_t id) const {
  const Located at = Locate(id);
  if (at.model == nullptr) BadObject("element");
  // Find gives null for a local id that was never made or has been removed, so handles to deleted
  // elements fail here.
  ElementRecord* e = at.model->Find(at.local);
  if (e == nullptr) BadObject("element");
  return {at.model, at.local, e};
}

OcctCadHost::ElementRef OcctCadHost::SetElement(std::uint64_t id) const {
  const ElementRef ref = Element(id);
  // Only records marked isAssembly count as sets; ShapeCount and both ShapeAt overloads rely on
  // this check before reading children.
  if (!ref.element->isAssembly) {
    Fail(ref.element->name + " is not a geometrical set", kErrorBadArgument);
  }
  return ref;
}

ElementRecord& OcctCadHost::NewElement(Model& model, ElementKind kind, NamePrefix prefix,
                                       ElementHandle& handle) {
  // The element gets a fresh local id, a generated name and an empty record of the given kind. Its
  // handle comes back through the out-parameter and the record by reference, so the caller can
  // fill in the geometry or inputs.
  const std::uint64_t local = model.NewId();
  ElementRecord& e = model.elements.Insert(local);
  e.kind = kind;
  e.name = NextName(model, prefix);
  handle = ElementHandle{Compose(model.serial, local)};
  return e;
}

DocumentHandle OcctCadHost::AdoptModel(std::unique_ptr<Model> model) {
  // The model gets its axis system before it becomes reachable through a handle.
  EnsureAxisSystem(*model);
  // Serials only ever grow, so one is never reused: a handle kept from a closed document cannot
  // resolve to a document opened later.
  const std::uint64_t serial = nextSerial_++;
  model->serial = serial;
  models_.emplace(serial, std::move(model));
  return DocumentHandle{Compose(serial, kDocumentObject)};
}

Model& OcctCadHost::ModelOf(DocumentHandle doc) {
  return FixedObject(doc.id, kDocumentObject, "document");
}

const ElementRecord& OcctCadHost::RecordOf(ElementHandle element) const {
  return *Element(element.id).element;
}

// The map is unordered, so the largest serial (the model adopted last) is picked by comparison. A
// null result means no open model has this path.
const Model* OcctCadHost::LatestOpenModel(const std::string& path) const {
  const Model* latest = nullptr;
  for (const auto& [serial, model] : models_) {
    if (model->path == path && (latest == nullptr || serial > latest->serial)) {
      latest = model.get();
    }
  }
  return latest;
}

// --- Application and document

DocumentHandle OcctCadHost::OpenDocument(const std::string& path) {
  // The engine application is obtained before the file is read.
  EngineApplication();
  return AdoptModel(ReadModelFile(path));
}

void OcctCadHost::SaveModelAs(DocumentHandle doc, const std::string& path) {
  WriteModelFile(FixedObject(doc.id, kDocumentObject, "document"), path);
}

void OcctCadHost::CloseModel(DocumentHandle doc) {
  // A copy: erasing by a key that lives inside the erased element reads freed memory.
  const std::uint64_t serial = FixedObject(doc.id, kDocumentObject, "document").serial;
  // The cache is dropped before the erase. If it were not, Locate could return the freed model for
  // any id carrying this serial. Closing the same handle twice fails as a bad object.
  lastModel_ = nullptr;
  models_.erase(serial);
}

void OcctCadHost::ReleaseDocuments() {
  lastModel_ = nullptr;
  models_.clear();
}

// --- Collections

GeometricSetHandle OcctCadHost::FindGeometricSet(PartHandle part, const std::string& name) {
  Model& model = FixedObject(part.id, kPartObject, "part");
  // FindElementByName answers 0 when no element bears the name, so 0 is the not-found value.
  const std::uint64_t local = FindElementByName(model, name);
  if (local == 0) Fail("The part has no geometrical set named \"" + name + "\"", kErrorNotFound);
  ElementRecord& e = model.elements.at(local);
  // A plain element whose shape is a compound, compsolid, solid or shell is turned into a set by
  // MakeSet and then returned as one. For example, a solid named "Body" becomes a set, while an
  // edge or an element with no shape (a null shape counts as TopAbs_SHAPE) fails.
  if (!e.isAssembly) {
    const TopAbs_ShapeEnum type =
        e.geometry.shape.IsNull() ? TopAbs_SHAPE : e.geometry.shape.ShapeType();
    if (type != TopAbs_COMPOUND && type != TopAbs_COMPSOLID && type != TopAbs_SOLID &&
        type != TopAbs_SHELL) {
      Fail("\"" + name + "\" is a single shape, not a geometrical set", kErrorNotFound);
    }
    MakeSet(model, local);
  }
  return GeometricSetHandle{Compose(model.serial, local)};
}

ShapesHandle OcctCadHost::GetShapes(GeometricSetHandle set) {
  // A shapes collection has no record: it shares the set's id and is only checked here.
  SetElement(set.id);
  return ShapesHandle{set.id};
}

int OcctCadHost::ShapeCount(ShapesHandle shapes) {
  // The set is looked up again on each call, so a collection of a closed document fails instead of
  // reading freed memory.
  return static_cast<int>(SetElement(shapes.id).element->children.size());
}

ElementHandle OcctCadHost::ShapeAt(ShapesHandle shapes, int number) {
  const ElementRef set = SetElement(shapes.id);
  const auto& children = set.element->children;
  // Shape numbers start at 1. With two children, number 1 gives children[0] and number 3 fails.
  if (number < 1 || number > static_cast<int>(children.size())) {
    Fail("The set holds no shape number " + std::to_string(number) + " (it holds " +
             std::to_string(children.size()) + ")",
         kErrorBadArgument);
  }
  return ElementHandle{Compose(set.model->serial, children[static_cast<std::size_t>(number - 1)])};
}

ElementHandle OcctCadHost::ShapeAt(ShapesHandle shapes, const std::string& name) {
  const ElementRef set = SetElement(shapes.id);
  // Children whose record is gone are skipped, and the first child with the name wins.
  for (std::uint64_t child : set.element->children) {
    const ElementRecord* e = set.model->Find(child);
    if (e != nullptr && e->name == name) return ElementHandle{Compose(set.model->serial, child)};
  }
  Fail("The set " + set.element->name + " holds no shape named \"" + name + "\"", kErrorNotFound);
}

}  // namespace verolin::occt
