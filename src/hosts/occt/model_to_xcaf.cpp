#include "hosts/occt/model_to_xcaf.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TShape.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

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

struct Product {
  TDF_Label label;
  TopLoc_Location location;  // of its instance in the parent
};

Product WriteElement(Writer& w, const ElementRecord& e, const TopLoc_Location& parentPlacement);

// A point read from a STEP file comes wrapped in a compound; the STEP writer, which writes each
// point in a representation of its own, drops a vertex inside a compound, and with it the point's
// geometry and colour. The vertex itself is written instead, placed as its wrappers placed it.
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

void Describe(Writer& w, const TDF_Label& instance, const TDF_Label& product,
              const ElementRecord& e) {
  SetName(product, e.productName.empty() ? e.name : e.productName);
  if (e.colour) w.colours->SetColor(product, ToQuantityColor(*e.colour), XCAFDoc_ColorGen);
  if (!instance.IsNull()) {
    SetName(instance, e.name);
    if (!e.shown) w.colours->SetVisibility(instance, false);
  } else if (!e.shown) {
    w.colours->SetVisibility(product, false);
  }
  if (w.target == XcafTarget::kEngineDocument) {
    WriteElementAttributes(instance.IsNull() ? product : instance, e);
  }
}

// `placement` is where the assembly's label ends up in model coordinates.
void AddChildren(Writer& w, const TDF_Label& assembly, const ElementRecord& e,
                 const TopLoc_Location& placement) {
  for (std::uint64_t childId : e.children) {
    const ElementRecord* child = w.model.Find(childId);
    if (child == nullptr) continue;
    const Product p = WriteElement(w, *child, placement);
    if (p.label.IsNull()) continue;
    const TDF_Label instance = w.shapes->AddComponent(assembly, p.label, p.location);
    Describe(w, instance, p.label, *child);
  }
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
  p.label = w.shapes->AddShape(Unshared(w, relative.Located(TopLoc_Location())), false, false);
  return p;
}

// A point part at `where` (model coordinates) inside `assembly` placed at `placement`.
TDF_Label AddPointPart(Writer& w, const TDF_Label& assembly, const TopLoc_Location& placement,
                       const gp_Pnt& where, const TopLoc_Location& own) {
  const gp_Pnt local = where.Transformed(placement.Inverted().Transformation());
  const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(local).Shape();
  const TDF_Label product = w.shapes->AddShape(Unshared(w, vertex), false, false);
  return w.shapes->AddComponent(assembly, product, own);
}

void WriteAxisMarkers(Writer& w, const TDF_Label& assembly, const TopLoc_Location& placement) {
  for (const auto& [id, axis] : w.model.axisSystems) {
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape();
    const TDF_Label product = w.shapes->AddShape(Unshared(w, vertex), false, false);
    SetName(product, axis.current ? kCurrentAxisMarkerProduct : kAxisMarkerProduct);
    const TDF_Label instance =
        w.shapes->AddComponent(assembly, product, placement.Inverted() * AxisMarkerLocation(axis));
    SetName(instance, axis.name);
  }
}

void WriteAnnotationPoints(Writer& w, const TDF_Label& parent, const TopLoc_Location& placement) {
  if (w.model.annotations.empty()) return;
  const TDF_Label set = w.shapes->NewShape();
  SetName(set, w.model.annotationSetName);
  for (const auto& [id, note] : w.model.annotations) {
    const TDF_Label instance = AddPointPart(w, set, placement, note.anchor, TopLoc_Location());
    TDF_Label product;
    XCAFDoc_ShapeTool::GetReferredShape(instance, product);
    SetName(product, note.text);
    SetName(instance, note.text);
    if (note.colour) w.colours->SetColor(product, ToQuantityColor(*note.colour), XCAFDoc_ColorGen);
  }
  const TDF_Label instance = w.shapes->AddComponent(parent, set, TopLoc_Location());
  SetName(instance, w.model.annotationSetName);
}

}  // namespace

Handle(TDocStd_Document) XcafFromModel(const Model& model, XcafTarget target) {
  Handle(TDocStd_Document) doc = NewEngineDocument();
  Writer w{model,
           target,
           XCAFDoc_DocumentTool::ShapeTool(doc->Main()),
           XCAFDoc_DocumentTool::ColorTool(doc->Main()),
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
    const TDF_Label label = w.shapes->AddShape(Unshared(w, shape), false, false);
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
