#include "hosts/occt/model_to_xcaf.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>
#include <TopoDS_Wire.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <string_view>
#include <unordered_set>

#include "hosts/occt/axis_marker.h"
#include "hosts/occt/engine_attributes.h"
#include "hosts/occt/utf8_text.h"
#include "hosts/occt/xcaf_application.h"

namespace verolin::occt {
namespace {

struct Writer {
  const Model& model;
  XcafTarget target;
  Handle(XCAFDoc_ShapeTool) shapes;
  Handle(XCAFDoc_ColorTool) colours;
  StepAdditions* additions;
  std::unordered_set<const TopoDS_TShape*> usedShapes;
};

void SetName(const TDF_Label& label, const std::string& name) {
  TDataStd_Name::Set(label, ToExtended(name));
}

// XCAF merges products that share a shape; every element keeps its own product.
TopoDS_Shape Unshared(Writer& w, const TopoDS_Shape& shape) {
  if (w.usedShapes.insert(shape.TShape().get()).second) return shape;
  TopoDS_Shape copy = BRepBuilderAPI_Copy(shape).Shape();
  w.usedShapes.insert(copy.TShape().get());
  return copy;
}

// A point read from a STEP file comes wrapped in a compound; the vertex itself, placed as its
// wrappers placed it, is what gets written (the STEP writer drops vertices of nested compounds).
TopoDS_Shape BareShape(const ElementGeometry& geometry) {
  TopoDS_Shape shape = ShapeOf(geometry);
  if (geometry.type != GeometryType::kPoint) return shape;
  while (!shape.IsNull() && shape.ShapeType() == TopAbs_COMPOUND) {
    TopoDS_Iterator it(shape);
    if (!it.More()) break;
    TopoDS_Shape inner = it.Value();
    it.Next();
    if (it.More()) break;
    shape = inner;
  }
  return shape;
}

TopoDS_Compound CompoundOf(const std::vector<TopoDS_Shape>& shapes) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& s : shapes) builder.Add(compound, s);
  return compound;
}

// The product of a shape. STEP files get a vertex as a compound of one vertex, since the writer
// names and colours points only in that form (through StyleMembers).
TDF_Label AddPart(Writer& w, const TopoDS_Shape& shape, const std::string& name,
                  const std::optional<Rgb>& colour) {
  if (w.target != XcafTarget::kStep || shape.ShapeType() != TopAbs_VERTEX) {
    return w.shapes->AddShape(Unshared(w, shape), false, false);
  }
  const TopoDS_Compound wrapped = CompoundOf({shape});
  if (w.additions != nullptr) {
    w.additions->members.push_back({wrapped, TopoDS_Shape(), {name}, {colour}});
  }
  return w.shapes->AddShape(wrapped, false, false);
}

struct Product {
  TDF_Label label;
  TopLoc_Location location;  // of its instance in the parent
};

// The marks of one set, gathered to be written as one part per kind.
struct MarkBlock {
  std::vector<TopoDS_Shape> shapes;  // in the set's coordinates
  MemberStyles styles;
};

// Marks go into the set's mark blocks in STEP files: what a run created, and what an earlier run
// left. Hidden or unfinished elements keep a product of their own.
MarkBlock* BlockOf(const ElementRecord& e, MarkBlock& points, MarkBlock& lines, XcafTarget target) {
  if (target != XcafTarget::kStep || e.isAssembly || !e.children.empty() || !e.shown) {
    return nullptr;
  }
  if (e.kind == ElementKind::kLoaded && !e.earlierMark) return nullptr;
  if (e.geometry.type == GeometryType::kPoint) return &points;
  if (e.geometry.type == GeometryType::kLine) return &lines;
  return nullptr;
}

// Lines go into one wire (its edges need not meet): the STEP writer then processes and writes
// them as one curve set, where it would take each loose edge of a compound on its own.
TopoDS_Compound CompoundOfLines(const std::vector<TopoDS_Shape>& lines) {
  BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (const TopoDS_Shape& line : lines) {
    TopoDS_Shape edge = line;
    while (edge.ShapeType() == TopAbs_COMPOUND && edge.NbChildren() == 1) {
      edge = TopoDS_Iterator(edge).Value();
    }
    if (edge.ShapeType() != TopAbs_EDGE) return CompoundOf(lines);
    builder.Add(wire, edge);
  }
  return CompoundOf({wire});
}

// The part stays empty in the document: the STEP transfer would run its shape processing and keep
// records for every member, where the members' curve set is all the file needs (StyleMembers).
void AddBlock(Writer& w, const TDF_Label& assembly, MarkBlock& block, const char* productName) {
  if (block.shapes.empty()) return;
  block.styles.content = productName == std::string_view(kMarkLinesProduct)
                             ? CompoundOfLines(block.shapes)
                             : CompoundOf(block.shapes);
  block.styles.compound = w.additions != nullptr ? CompoundOf({}) : block.styles.content;
  const TDF_Label product = w.shapes->AddShape(block.styles.compound, false, false);
  SetName(product, productName);
  const TDF_Label instance = w.shapes->AddComponent(assembly, product, TopLoc_Location());
  SetName(instance, productName);
  if (w.additions != nullptr) w.additions->members.push_back(std::move(block.styles));
}

void AddToBlock(MarkBlock& block, const TopoDS_Shape& shape, const std::string& name,
                const std::optional<Rgb>& colour) {
  block.shapes.push_back(shape);
  block.styles.names.push_back(name);
  block.styles.colours.push_back(colour);
}

Product WriteElement(Writer& w, const ElementRecord& e, const TopLoc_Location& parentPlacement);

// The STEP writer crashes on a hidden instance without a colour of its own and makes a hidden part
// without a colour white: its invisibility is written after the transfer instead.
void Hide(Writer& w, const TDF_Label& label) {
  if (w.target == XcafTarget::kStep && w.additions != nullptr) {
    w.additions->hidden.push_back(label);
  } else {
    w.colours->SetVisibility(label, false);
  }
}

void Describe(Writer& w, const TDF_Label& instance, const TDF_Label& product,
              const ElementRecord& e) {
  SetName(product, e.productName.empty() ? e.name : e.productName);
  if (e.colour) w.colours->SetColor(product, ToQuantityColor(*e.colour), XCAFDoc_ColorGen);
  if (!instance.IsNull()) {
    SetName(instance, e.name);
    if (!e.shown) Hide(w, instance);
  } else if (!e.shown) {
    Hide(w, product);
  }
  if (w.target == XcafTarget::kEngineDocument) {
    WriteElementAttributes(instance.IsNull() ? product : instance, e);
  }
}

// `placement` is where the assembly's label ends up in model coordinates.
void AddChildren(Writer& w, const TDF_Label& assembly, const ElementRecord& e,
                 const TopLoc_Location& placement) {
  MarkBlock points, lines;
  for (std::uint64_t childId : e.children) {
    const ElementRecord* child = w.model.Find(childId);
    if (child == nullptr) continue;
    if (MarkBlock* block = BlockOf(*child, points, lines, w.target)) {
      const TopoDS_Shape shape = BareShape(child->geometry);
      if (shape.IsNull()) continue;
      AddToBlock(*block, shape.Moved(placement.Inverted()), child->name, child->colour);
      continue;
    }
    const Product p = WriteElement(w, *child, placement);
    if (p.label.IsNull()) continue;
    const TDF_Label instance = w.shapes->AddComponent(assembly, p.label, p.location);
    Describe(w, instance, p.label, *child);
  }
  AddBlock(w, assembly, points, kMarkPointsProduct);
  AddBlock(w, assembly, lines, kMarkLinesProduct);
}

Product WriteElement(Writer& w, const ElementRecord& e, const TopLoc_Location& parentPlacement) {
  Product p;
  if (e.isAssembly) {
    p.label = w.shapes->NewShape();
    p.location = parentPlacement.Inverted() * e.placement;
    AddChildren(w, p.label, e, e.placement);
    return p;
  }
  TopoDS_Shape shape = BareShape(e.geometry);
  if (shape.IsNull()) return p;
  const TopoDS_Shape relative = shape.Moved(parentPlacement.Inverted());
  p.location = relative.Location();
  p.label = AddPart(w, relative.Located(TopLoc_Location()),
                    e.productName.empty() ? e.name : e.productName, e.colour);
  return p;
}

void WriteAxisMarkers(Writer& w, const TDF_Label& assembly, const TopLoc_Location& placement) {
  for (const auto& [id, axis] : w.model.axisSystems) {
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape();
    const char* productName = axis.current ? kCurrentAxisMarkerProduct : kAxisMarkerProduct;
    const TDF_Label product = AddPart(w, vertex, productName, std::nullopt);
    SetName(product, productName);
    const TDF_Label instance =
        w.shapes->AddComponent(assembly, product, placement.Inverted() * AxisMarkerLocation(axis));
    SetName(instance, axis.name);
  }
}

// STEP has no annotations: each becomes a point at its anchor, named by its text, in its colour.
void WriteAnnotationPoints(Writer& w, const TDF_Label& parent, const TopLoc_Location& placement) {
  if (w.model.annotations.empty()) return;
  const TDF_Label set = w.shapes->NewShape();
  SetName(set, w.model.annotationSetName);
  MarkBlock points;
  for (const auto& [id, note] : w.model.annotations) {
    const gp_Pnt local = note.anchor.Transformed(placement.Inverted().Transformation());
    AddToBlock(points, BRepBuilderAPI_MakeVertex(local).Shape(), note.text, note.colour);
  }
  AddBlock(w, set, points, kMarkPointsProduct);
  const TDF_Label instance = w.shapes->AddComponent(parent, set, TopLoc_Location());
  SetName(instance, w.model.annotationSetName);
}

}  // namespace

Handle(TDocStd_Document)
    XcafFromModel(const Model& model, XcafTarget target, StepAdditions* additions) {
  Handle(TDocStd_Document) doc = NewEngineDocument();
  Writer w{model,
           target,
           XCAFDoc_DocumentTool::ShapeTool(doc->Main()),
           XCAFDoc_DocumentTool::ColorTool(doc->Main()),
           additions,
           {}};

  TDF_Label firstAssembly;
  for (std::uint64_t id : model.roots) {
    const ElementRecord* e = model.Find(id);
    if (e == nullptr) continue;
    if (e->isAssembly) {
      // A top-level assembly has no instance to carry a location: its children are placed in
      // model coordinates.
      const TDF_Label label = w.shapes->NewShape();
      AddChildren(w, label, *e, TopLoc_Location());
      Describe(w, TDF_Label(), label, *e);
      if (firstAssembly.IsNull()) firstAssembly = label;
      continue;
    }
    const TopoDS_Shape shape = BareShape(e->geometry);
    if (shape.IsNull()) continue;
    const TDF_Label label =
        AddPart(w, shape, e->productName.empty() ? e->name : e->productName, e->colour);
    Describe(w, TDF_Label(), label, *e);
  }

  if (target == XcafTarget::kStep) {
    TDF_Label holder = firstAssembly;
    if (holder.IsNull() && (!model.axisSystems.empty() || !model.annotations.empty())) {
      holder = w.shapes->NewShape();
      SetName(holder, kAxisMarkerAssembly);
    }
    if (!holder.IsNull()) {
      WriteAxisMarkers(w, holder, TopLoc_Location());
      WriteAnnotationPoints(w, holder, TopLoc_Location());
    }
  } else {
    WriteModelAttributes(doc, model);
  }
  w.shapes->UpdateAssemblies();
  return doc;
}

}  // namespace verolin::occt
