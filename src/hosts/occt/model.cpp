/*
 * Keeps a Model's element tree, which lives in two places that AppendChild and RemoveElement
 * update together: each element's parent id, and its parent's children list (or the roots for
 * parent 0). Generated names come from per-prefix counters that NoteName raises past numbers read
 * from files, so NextName numbers above them. MakeSet turns a loaded part into a set of child
 * elements, and EnsureAxisSystem gives a model its absolute axis system.
 */
#include "hosts/occt/model.h"

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include "hosts/occt/material_side.h"

namespace verolin::occt {
namespace {

// Indexed by NamePrefix, so the order must match that enum and Model::lastNumber.
constexpr std::array<std::string_view, kNamePrefixCount> kPrefixes = {"Point", "Project", "Line",
                                                                      "Axis System"};

void Detach(std::vector<std::uint64_t>& list, std::uint64_t id) {
  // Elements are usually removed soon after being appended: search from the back.
  auto it = std::find(list.rbegin(), list.rend(), id);
  // std::next(it).base() is the forward iterator to the found element, so only the last occurrence
  // of the id is erased.
  if (it != list.rend()) list.erase(std::next(it).base());
}

// Returns 0 for no match, which no element has since ids start at kFirstDynamicObject; a match
// among a child's descendants wins over later siblings.
std::uint64_t SearchDepthFirst(const Model& model, const std::vector<std::uint64_t>& ids,
                               const std::string& name) {
  for (std::uint64_t id : ids) {
    const ElementRecord* e = model.Find(id);
    if (e == nullptr) continue;
    if (e->name == name || e->productName == name) return id;
    if (std::uint64_t found = SearchDepthFirst(model, e->children, name)) return found;
  }
  return 0;
}

}  // namespace

std::uint64_t AddElement(Model& model, ElementRecord element) {
  const std::uint64_t id = model.NewId();
  model.elements.Insert(id) = std::move(element);
  return id;
}

std::string NextName(Model& model, NamePrefix prefix) {
  const auto index = static_cast<std::size_t>(prefix);
  char digits[16];
  // Pre-increments the counter: a fresh model gives "Point.1", and after NoteName saw "Point.7"
  // the next is "Point.8".
  const auto end = std::to_chars(digits, digits + sizeof digits, ++model.lastNumber[index]).ptr;
  std::string name;
  name.reserve(kPrefixes[index].size() + 1 + static_cast<std::size_t>(end - digits));
  name.append(kPrefixes[index]).append(1, '.').append(digits, end);
  return name;
}

void NoteName(Model& model, const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Skips names with no dot, nothing before or after it, or more than nine digits, which keeps the
  // number within int: "Point.1234567890" is ignored.
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > 10) {
    return;
  }
  int number = 0;
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return;
    number = number * 10 + (name[i] - '0');
  }
  // The prefix is everything before the last dot, so "Axis System.3" counts but "My Point.3" does
  // not.
  const std::string_view prefix(name.data(), dot);
  for (std::size_t i = 0; i < kPrefixes.size(); ++i) {
    if (kPrefixes[i] == prefix) model.lastNumber[i] = std::max(model.lastNumber[i], number);
  }
}

void AppendChild(Model& model, std::uint64_t set, std::uint64_t child) {
  ElementRecord& e = model.elements.at(child);
  // A parent id no longer in the table is passed over.
  if (e.parent != 0) {
    if (ElementRecord* old = model.Find(e.parent)) Detach(old->children, child);
  } else {
    Detach(model.roots, child);
  }
  model.elements.at(set).children.push_back(child);
  e.parent = set;
}

void RemoveElement(Model& model, std::uint64_t id) {
  ElementRecord* e = model.Find(id);
  if (e == nullptr) return;
  // Copied because each recursive call detaches its child from this list, which would break
  // iteration over it.
  const std::vector<std::uint64_t> children = e->children;
  for (std::uint64_t child : children) RemoveElement(model, child);
  e = model.Find(id);
  if (e->parent != 0) {
    if (ElementRecord* parent = model.Find(e->parent)) Detach(parent->children, id);
  } else {
    Detach(model.roots, id);
  }
  model.elements.erase(id);
}

std::uint64_t FindElementByName(const Model& model, const std::string& name) {
  return SearchDepthFirst(model, model.roots, name);
}

namespace {

// The shape and the shapes it merely wraps (a shell of one face, a compound of one edge).
std::vector<TopoDS_Shape> WrappedChain(TopoDS_Shape shape) {
  // Follows single children down to, but not into, a vertex: a compound of one shell of one face
  // gives the compound, shell, face, and the face's wire if it is the only one.
  std::vector<TopoDS_Shape> chain{shape};
  for (;;) {
    TopoDS_Iterator it(shape);
    if (!it.More()) break;
    TopoDS_Shape inner = it.Value();
    it.Next();
    if (it.More() || inner.ShapeType() == TopAbs_VERTEX) break;
    chain.push_back(inner);
    shape = inner;
  }
  return chain;
}

}  // namespace

namespace {

// A body as CAD programs that name no faces write it (FreeCAD writes a part compound this way):
// a solid, shell or face, or a compound of them, with at least one face.
bool IsFacedBody(const TopoDS_Shape& shape) {
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND: {
      bool any = false;
      for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
        if (!IsFacedBody(it.Value())) return false;
        any = true;
      }
      return any;
    }
    case TopAbs_COMPSOLID:
    case TopAbs_SOLID:
    case TopAbs_SHELL:
    case TopAbs_FACE:
      return TopExp_Explorer(shape, TopAbs_FACE).More();
    default:
      return false;
  }
}

// Each face of the body, in face order, becomes a surface "Surface.<n>" of the set, shown as the
// body is.
void AddFacesAsSurfaces(Model& model, std::uint64_t set, const TopoDS_Shape& body, bool shown) {
  TopTools_IndexedMapOfShape faces;
  // MapShapes indexes each distinct face once from 1, so a face two shells share gives one surface
  // and n in "Surface.n" is that index.
  TopExp::MapShapes(body, TopAbs_FACE, faces);
  std::vector<TopoDS_Face> faceList;
  for (int i = 1; i <= faces.Extent(); ++i) faceList.push_back(TopoDS::Face(faces(i)));
  // A face alone does not tell where the material is; the body it bounds does.
  const std::vector<int> sides = MaterialSidesOfFaces(body, faceList);
  for (int i = 1; i <= faces.Extent(); ++i) {
    ElementRecord child;
    child.geometry = ClassifyShape(faces(i));
    child.geometry.materialSide = sides[static_cast<std::size_t>(i - 1)];
    child.name = child.productName = "Surface." + std::to_string(i);
    child.shown = shown;
    NoteName(model, child.name);
    const std::uint64_t childId = AddElement(model, std::move(child));
    // Linked by hand rather than through AppendChild, since the new child is in neither the roots
    // nor any set yet.
    model.elements.at(childId).parent = set;
    model.elements.at(set).children.push_back(childId);
  }
}

}  // namespace

void MakeSet(Model& model, std::uint64_t id) {
  ElementRecord& part = model.elements.at(id);
  if (part.isAssembly) return;
  TopoDS_Shape shape = part.geometry.shape;
  // A compound holding only another compound is the same set.
  for (;;) {
    TopoDS_Iterator it(shape);
    if (!it.More() || it.Value().ShapeType() != TopAbs_COMPOUND) break;
    TopoDS_Shape inner = it.Value();
    it.Next();
    if (it.More()) break;
    shape = inner;
  }
  std::vector<std::pair<TopoDS_Shape, std::string>> names = part.subShapeNames;
  const bool shown = part.shown;
  part.isAssembly = true;
  part.geometry = ElementGeometry{};
  part.subShapeNames.clear();
  if (shape.IsNull()) return;
  if (names.empty() && IsFacedBody(shape)) {
    AddFacesAsSurfaces(model, id, shape, shown);
    return;
  }
  int position = 0;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    // Counts every child, named or not: a third child left unnamed becomes "Shape.3" even when the
    // first two were named.
    ++position;
    ElementRecord child;
    child.geometry = ClassifyShape(it.Value());
    // Comparing through the wrappers lets a name given to an inner face also name a shell holding
    // only that face; IsPartner ignores location and orientation, and the first match is kept.
    for (const TopoDS_Shape& candidate : WrappedChain(it.Value())) {
      for (const auto& [sub, subName] : names) {
        if (child.name.empty() && sub.IsPartner(candidate)) child.name = subName;
      }
    }
    // Shapes the file left unnamed still need a name of their own to be found by name.
    if (child.name.empty()) child.name = "Shape." + std::to_string(position);
    child.productName = child.name;
    NoteName(model, child.name);
    const std::uint64_t childId = AddElement(model, std::move(child));
    model.elements.at(childId).parent = id;
    model.elements.at(id).children.push_back(childId);
  }
}

void EnsureAxisSystem(Model& model) {
  if (!model.axisSystems.empty()) return;
  AxisSystemRecord absolute;
  absolute.name = "Absolute Axis System";
  absolute.current = true;
  model.axisSystems.emplace(model.NewId(), absolute);
}

}  // namespace verolin::occt
