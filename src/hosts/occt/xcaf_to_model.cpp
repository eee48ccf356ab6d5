/*
 * Walks the free shapes of an XCAF document depth first and turns each label into an ElementRecord
 * of the model, with its names, colour, visibility, placement and classified geometry. A Reader
 * carries the document's tools, the caller's name tables and the model through the recursion.
 * AddNode follows a reference to its product, composes placements down the tree and recurses into
 * assembly components. In documents that ReadModelAttributes does not report as the engine's,
 * axis-marker products become axis systems and mark-block components are expanded member by
 * member. Assemblies that held only markers are removed after the walk, and placement ranges are
 * checked last.
 */
#include "hosts/occt/xcaf_to_model.h"

#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XCAFDoc_VisMaterial.hxx>
#include <XCAFDoc_VisMaterialTool.hxx>

#include "hosts/occt/axis_marker.h"
#include "hosts/occt/engine_attributes.h"
#include "hosts/occt/mark_blocks.h"
#include "hosts/occt/model_range.h"
#include "hosts/occt/utf8_text.h"

namespace verolin::occt {
namespace {

// State shared by every call of the walk; its references point at the caller's tables and model,
// which ModelFromXcaf holds for the whole walk.
struct Reader {
  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colours;
  Handle(XCAFDoc_VisMaterialTool) materials;
  const std::unordered_set<std::string>& placeholders;
  const std::unordered_map<const TopoDS_TShape*, std::string>& memberNames;
  Model& model;
  // Set from ReadModelAttributes before the walk; when true, axis markers and mark blocks are read
  // as ordinary shapes.
  bool engineDocument = false;
  std::vector<std::uint64_t> markerOnlyAssemblies;  // assemblies that held nothing but markers
};

// An empty string when the label has no name attribute, so an unnamed label and an empty name are
// treated alike.
std::string NameOfLabel(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return std::string();
  return ToUtf8(name->Get());
}

// OCCT names a component it was given no name for "=>[0:1:1:2]" (its label entry); files
// written by OCCT-based programs carry that as the instance name.
bool IsAutomaticReferenceName(const std::string& name) {
  // Needs at least five characters, so something lies between "=>[" and "]"; "=>[]" is not
  // matched.
  return name.size() > 4 && name.compare(0, 3, "=>[") == 0 && name.back() == ']';
}

// "Part/Verolin/Surface.1": where an element read from the file is, for messages.
std::string PathOf(const Model& model, std::uint64_t parent, const std::string& name) {
  // Prefixes each ancestor's name while walking up through parents until Find returns null; e.g.
  // "Surface.1" under set "Verolin" under "Part" gives "Part/Verolin/Surface.1".
  std::string path = name;
  for (const ElementRecord* e = model.Find(parent); e != nullptr; e = model.Find(e->parent)) {
    path = e->name + "/" + path;
  }
  return path;
}

std::optional<Rgb> ColourOfLabel(const Reader& r, const TDF_Label& label) {
  Quantity_Color c;
  // General colour wins over surface colour, which wins over curve colour; the visual material's
  // base colour is used only when none of the three is set and the document has a material tool.
  for (XCAFDoc_ColorType type : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv}) {
    if (r.colours->GetColor(label, type, c)) return ToRgb(c);
  }
  if (!r.materials.IsNull()) {
    const Handle(XCAFDoc_VisMaterial) material = r.materials->GetShapeMaterial(label);
    if (!material.IsNull()) return ToRgb(material->BaseColor().GetRGB());
  }
  return std::nullopt;
}

// The instance's colour, else the product's, else its first coloured sub-shape's (STEP puts a
// single face's colour on the face).
std::optional<Rgb> ColourOf(const Reader& r, const TDF_Label& instance, const TDF_Label& product,
                            const TDF_LabelSequence& subShapes) {
  if (!instance.IsNull()) {
    if (auto c = ColourOfLabel(r, instance)) return c;
  }
  if (auto c = ColourOfLabel(r, product)) return c;
  for (const TDF_Label& sub : subShapes) {
    if (auto c = ColourOfLabel(r, sub)) return c;
  }
  return std::nullopt;
}

bool ShownOf(const Reader& r, const TDF_Label& instance, const TDF_Label& product,
             const TDF_LabelSequence& subShapes) {
  // Hidden when the instance or the product is hidden; with sub-shapes, the shape counts as shown
  // if at least one of them is visible and as hidden if none is.
  if (!instance.IsNull() && !r.colours->IsVisible(instance)) return false;
  if (!r.colours->IsVisible(product)) return false;
  if (subShapes.IsEmpty()) return true;
  for (const TDF_Label& sub : subShapes) {
    if (r.colours->IsVisible(sub)) return true;
  }
  return false;
}

std::uint64_t AddNode(Reader& r, const TDF_Label& label, const TopLoc_Location& parentPlacement,
                      std::uint64_t parent);

// The shape a compound of one shape wraps (the reader wraps curves that way).
TopoDS_Shape Unwrapped(TopoDS_Shape shape) {
  // Peels nested one-member compounds; an empty compound or one with two or more members is
  // returned as it is.
  while (shape.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator it(shape);
    if (!it.More()) break;
    TopoDS_Shape inner = it.Value();
    it.Next();
    if (it.More()) break;
    shape = inner;
  }
  return shape;
}

// A component holding a mark block: its members become elements of the set, in order, each with
// its own name and colour, and are written as a block again.
bool ExpandMarkBlock(Reader& r, const TDF_Label& component, const TopLoc_Location& placement,
                     std::uint64_t set) {
  TDF_Label product;
  // False leaves the component to AddNode: it must be a reference to a non-assembly product whose
  // name marks a block.
  if (!XCAFDoc_ShapeTool::GetReferredShape(component, product)) return false;
  if (!IsMarkBlockProduct(NameOfLabel(product)) || XCAFDoc_ShapeTool::IsAssembly(product)) {
    return false;
  }
  // Composed as in AddNode: the parent placement first, then the component's own location.
  const TopLoc_Location at = placement * XCAFDoc_ShapeTool::GetLocation(component);
  // Keyed by the TShape of each coloured sub-shape so that a member, matched by the same pointer
  // after unwrapping, finds its colour whatever its location.
  std::unordered_map<const TopoDS_TShape*, Rgb> colours;
  TDF_LabelSequence subShapes;
  XCAFDoc_ShapeTool::GetSubShapes(product, subShapes);
  for (const TDF_Label& sub : subShapes) {
    if (auto c = ColourOfLabel(r, sub)) {
      colours.emplace(XCAFDoc_ShapeTool::GetShape(sub).TShape().get(), *c);
    }
  }
  int position = 0;
  for (TopoDS_Iterator it(XCAFDoc_ShapeTool::GetShape(product)); it.More(); it.Next()) {
    ++position;
    // Unwrapped so that a curve the reader wrapped in a one-member compound is found by its own
    // TShape in memberNames and colours.
    const TopoDS_TShape* member = Unwrapped(it.Value()).TShape().get();
    ElementRecord e;
    const auto name = r.memberNames.find(member);
    // A member with no name in the file is numbered by its 1-based position among the block's
    // direct children, e.g. the third becomes "Shape.3".
    e.name = name != r.memberNames.end() ? name->second : "Shape." + std::to_string(position);
    e.productName = e.name;
    const auto colour = colours.find(member);
    if (colour != colours.end()) e.colour = colour->second;
    // The geometry placed and classified below is that of it.Value(), not the unwrapped shape.
    e.earlierMark = true;
    e.parent = set;
    e.geometry = ClassifyShape(it.Value().Moved(at));
    CheckShapeRange(r.model, e.geometry.shape, PathOf(r.model, set, e.name));
    NoteName(r.model, e.name);
    const std::uint64_t id = AddElement(r.model, std::move(e));
    // AddElement only stores the record; linking it into its parent's children is up to the
    // caller, as in AddNode.
    r.model.elements.at(set).children.push_back(id);
  }
  return true;
}

void AddAxisSystem(Reader& r, const std::string& instanceName, const std::string& productName,
                   const TopLoc_Location& placement) {
  AxisSystemRecord axis;
  ReadAxisMarker(placement, axis);
  // Only the product named kCurrentAxisMarkerProduct makes the axis system current; an unnamed
  // instance gets the next generated axis-system name.
  axis.current = productName == kCurrentAxisMarkerProduct;
  axis.name = instanceName.empty() ? NextName(r.model, NamePrefix::kAxisSystem) : instanceName;
  NoteName(r.model, axis.name);
  r.model.axisSystems.emplace(r.model.NewId(), axis);
}

std::uint64_t AddNode(Reader& r, const TDF_Label& label, const TopLoc_Location& parentPlacement,
                      std::uint64_t parent) {
  TDF_Label product = label;
  TDF_Label instance;
  TopLoc_Location placement = parentPlacement;
  // A component is followed to its product, the instance keeps the component label, and the
  // placement gains the component's location; a free shape is its own product with no instance and
  // keeps the parent's placement.
  if (XCAFDoc_ShapeTool::IsReference(label)) {
    XCAFDoc_ShapeTool::GetReferredShape(label, product);
    instance = label;
    placement = parentPlacement * XCAFDoc_ShapeTool::GetLocation(label);
  }
  const std::string productName = NameOfLabel(product);
  std::string instanceName = instance.IsNull() ? std::string() : NameOfLabel(instance);
  // Placeholder names from the STEP reader and OCCT's label-entry names are dropped so that the
  // product name shows instead.
  if (r.placeholders.count(instanceName) != 0 || IsAutomaticReferenceName(instanceName)) {
    instanceName.clear();
  }

  // The marker shape's own location is applied after the instance placement. Returning 0 tells the
  // caller that no element was added.
  if (!r.engineDocument && IsAxisMarkerProduct(productName)) {
    const TopoDS_Shape marker = XCAFDoc_ShapeTool::GetShape(product);
    AddAxisSystem(r, instanceName, productName,
                  marker.IsNull() ? placement : placement * marker.Location());
    return 0;
  }

  TDF_LabelSequence subShapes;
  XCAFDoc_ShapeTool::GetSubShapes(product, subShapes);

  ElementRecord e;
  e.name = instanceName.empty() ? productName : instanceName;
  e.productName = productName;
  e.parent = parent;
  e.colour = ColourOf(r, instance, product, subShapes);
  e.shown = ShownOf(r, instance, product, subShapes);
  // Attributes come from the instance when there is one, else from the product.
  ReadElementAttributes(instance.IsNull() ? product : instance, e);
  NoteName(r.model, e.name);

  const bool assembly = XCAFDoc_ShapeTool::IsAssembly(product);
  if (!assembly) {
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(product);
    // A null shape is classified as it is, since there is nothing to move.
    e.geometry = ClassifyShape(shape.IsNull() ? shape : shape.Moved(placement));
    CheckShapeRange(r.model, e.geometry.shape, PathOf(r.model, parent, e.name));
    for (const TDF_Label& sub : subShapes) {
      const std::string subName = NameOfLabel(sub);
      // Only named sub-shapes are kept, each paired with its shape.
      if (!subName.empty()) e.subShapeNames.emplace_back(XCAFDoc_ShapeTool::GetShape(sub), subName);
    }
  }
  e.isAssembly = assembly;
  e.placement = placement;
  // Added before the recursion so that the children get this id as parent and PathOf can walk
  // through it.
  const std::uint64_t id = AddElement(r.model, std::move(e));

  if (assembly) {
    TDF_LabelSequence components;
    XCAFDoc_ShapeTool::GetComponents(product, components);
    // An assembly with no components is never counted as marker-only.
    bool onlyMarkers = !components.IsEmpty();
    for (const TDF_Label& component : components) {
      // An expanded mark block adds its members straight to this assembly and counts as content.
      if (!r.engineDocument && ExpandMarkBlock(r, component, placement, id)) {
        onlyMarkers = false;
        continue;
      }
      const std::uint64_t child = AddNode(r, component, placement, id);
      // A child id of 0 (an axis marker turned axis system) is not linked and leaves onlyMarkers
      // unchanged.
      if (child != 0) {
        r.model.elements.at(id).children.push_back(child);
        onlyMarkers = false;
      }
    }
    if (onlyMarkers && productName == kAxisMarkerAssembly) r.markerOnlyAssemblies.push_back(id);
  }
  return id;
}

}  // namespace

void ModelFromXcaf(const Handle(TDocStd_Document) & doc,
                   const std::unordered_set<std::string>& placeholderInstanceNames,
                   const std::unordered_map<const TopoDS_TShape*, std::string>& memberNames,
                   Model& model) {
  // The material tool is fetched only when CheckVisMaterialTool reports one; otherwise the handle
  // stays null and ColourOfLabel skips materials.
  Reader r{XCAFDoc_DocumentTool::ShapeTool(doc->Main()),
           XCAFDoc_DocumentTool::ColorTool(doc->Main()),
           XCAFDoc_DocumentTool::CheckVisMaterialTool(doc->Main())
               ? XCAFDoc_DocumentTool::VisMaterialTool(doc->Main())
               : Handle(XCAFDoc_VisMaterialTool)(),
           placeholderInstanceNames,
           memberNames,
           model,
           false,
           {}};
  // Must come before the walk, which chooses how to treat markers and mark blocks from
  // engineDocument.
  r.engineDocument = ReadModelAttributes(doc, model);

  TDF_LabelSequence roots;
  r.shapes->GetFreeShapes(roots);
  for (const TDF_Label& root : roots) {
    // Roots that became axis systems (id 0) are not listed as roots.
    if (const std::uint64_t id = AddNode(r, root, TopLoc_Location(), 0)) model.roots.push_back(id);
  }
  // Removed only after the whole walk, once every element has been added and linked.
  for (std::uint64_t id : r.markerOnlyAssemblies) RemoveElement(model, id);
  CheckPlacementRange(model);
}

}  // namespace verolin::occt
