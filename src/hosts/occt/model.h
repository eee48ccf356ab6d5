#pragma once
// The engine's in-memory model: an element table with the model tree, the axis systems, the
// annotation set and the bookkeeping of one open document. Ids are local to the model; the host
// turns them into handles.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/occt/annotation_record.h"
#include "hosts/occt/axis_system_record.h"
#include "hosts/occt/element_record.h"
#include "hosts/occt/element_table.h"

namespace verolin::occt {

// Local ids of the objects every model has once.
enum FixedObjectId : std::uint64_t {
  kDocumentObject = 1,
  kPartObject,
  kAnnotationSetObject,
  kViewObject,
  kFirstDynamicObject = 100,
};

// Name prefixes of the elements and axis systems the engine makes ("Point.7").
enum class NamePrefix { kPoint, kProject, kLine, kAxisSystem };
inline constexpr int kNamePrefixCount = 4;

struct Model {
  std::uint64_t serial = 0;  // given by the host when the model becomes an open document
  std::string path;          // file the model was read from; empty for a model built in memory
  ElementTable elements;
  std::vector<std::uint64_t> roots;                       // top-level elements in document order
  std::map<std::uint64_t, AxisSystemRecord> axisSystems;  // by id, which is creation order
  std::uint64_t inWorkObject = 0;
  std::string annotationSetName = "Annotation Set.1";
  std::string viewName = "Front View.1";
  std::map<std::uint64_t, AnnotationRecord> annotations;
  std::array<int, kNamePrefixCount> lastNumber{};  // highest number used, by NamePrefix
  std::uint64_t nextId = kFirstDynamicObject;

  // Ids of elements and of every other object (axis systems, annotations, ...), in creation
  // order; an id is never used twice.
  std::uint64_t NewId() { return nextId++; }
  ElementRecord* Find(std::uint64_t id) { return elements.Find(id); }
  const ElementRecord* Find(std::uint64_t id) const { return elements.Find(id); }
};

// Adds an element to the table (not to the tree); returns its id.
std::uint64_t AddElement(Model& model, ElementRecord element);

// "Prefix.N" with N one above every number used so far with that prefix.
std::string NextName(Model& model, NamePrefix prefix);
// Raises the counters past a name "Prefix.N" of one of the engine's prefixes read from a file.
void NoteName(Model& model, const std::string& name);

// Puts the element at the end of the set's children (leaving any set it was in).
void AppendChild(Model& model, std::uint64_t set, std::uint64_t child);
// Removes the element, its children, and its place in its set and the roots.
void RemoveElement(Model& model, std::uint64_t id);

// The first element, depth first in document order, whose shown or product name is `name`.
std::uint64_t FindElementByName(const Model& model, const std::string& name);

// Turns a loaded part into a set whose children are the direct shapes of its compound, named
// after their sub-shape names, else "Shape.<position>". A body without any named sub-shape (a
// solid, shell or compound of them) gives one surface "Surface.<n>" per face instead, shown as
// the body is. Assemblies are left as they are.
void MakeSet(Model& model, std::uint64_t id);

// Gives a model without axis systems the absolute one at the origin, current.
void EnsureAxisSystem(Model& model);

}  // namespace verolin::occt
