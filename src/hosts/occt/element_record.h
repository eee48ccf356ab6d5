#pragma once
// One element of a model: a loaded shape, an assembly node, or something a run created.

#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/occt/element_geometry.h"
#include "hosts/occt/rgb.h"

namespace verolin::occt {

struct PreparedSurface;

// How the element came to be, saved with it in engine documents. The numbers are kept: earlier
// documents also hold construction elements (2, 3, 5, 6), which read back as made by a run.
enum class ElementKind : int {
  kLoaded = 0,     // read from the model file
  kPointXYZ = 1,   // point at given coordinates: a result point or an end of a line
  kDatumLine = 4,  // a line a run drew
};
inline constexpr int kLastSavedElementKind = 6;

struct ElementRecord {
  ElementKind kind = ElementKind::kLoaded;
  std::string name;         // shown name: instance name, else product name
  std::string productName;  // loaded elements: their product's own name, kept when saved

  // Place in the model tree (local ids of the same model).
  std::uint64_t parent = 0;  // the assembly or set holding it; 0 = top level or not placed
  bool isAssembly = false;   // assemblies hold children; geometrical sets are assemblies
  std::vector<std::uint64_t> children;
  TopLoc_Location placement;  // assemblies: their location in model coordinates

  ElementGeometry geometry;  // model coordinates, mm

  // Presentation.
  bool shown = true;
  bool earlierMark = false;  // loaded: a mark an earlier run left in the model file
  std::optional<Rgb> colour;
  int pointSymbol = 0;  // 0 = the default marker
  int lineType = 0;     // 0 = the default line
  int lineWidth = 0;    // 0 = the default width

  // Built on the first projection onto this element and reused.
  std::shared_ptr<PreparedSurface> prepared;
  // Named sub-shapes of a loaded part (used when the part itself is taken as a set).
  std::vector<std::pair<TopoDS_Shape, std::string>> subShapeNames;

  // Back to a default record for reuse, keeping the capacity of its texts and lists. Every field
  // above is reset here (the element table test checks it against a fresh record).
  void Reset() {
    kind = ElementKind::kLoaded;
    name.clear();
    productName.clear();
    parent = 0;
    isAssembly = false;
    children.clear();
    placement = TopLoc_Location();
    geometry.type = GeometryType::kUnknown;
    geometry.point = gp_Pnt();
    geometry.direction = gp_Dir();
    geometry.length = 0.0;
    geometry.zeroLength = false;
    geometry.shape.Nullify();
    geometry.materialSide = 0;
    shown = true;
    earlierMark = false;
    colour.reset();
    pointSymbol = lineType = lineWidth = 0;
    prepared.reset();
    subShapeNames.clear();
  }
};

}  // namespace verolin::occt
