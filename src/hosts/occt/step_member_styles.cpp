/*
 * Adds names and colours to the points and curves inside written STEP parts, and recovers the
 * names of such items when a file is read. StyleMembers looks up, through the writer's finder
 * process, the representation written for each compound. It takes the members of that
 * representation from its curve sets, or builds a new curve set from a block's content and appends
 * it. It then pairs the members by position with the given names and colours. All new entities are
 * gathered first and joined to the model at the end, with one presentation representation holding
 * every styled item. NamesOfReadItems goes the other way, mapping each vertex or edge read back to
 * the name its STEP item carried.
 */
#include "hosts/occt/step_member_styles.h"

#include <BRep_Tool.hxx>
#include <GeomToStep_MakeCartesianPoint.hxx>
#include <GeomToStep_MakeLine.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Precision.hxx>
#include <STEPConstruct_Styles.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_HArray1OfTrimmingSelect.hxx>
#include <StepGeom_Line.hxx>
#include <StepGeom_Point.hxx>
#include <StepGeom_TrimmedCurve.hxx>
#include <StepGeom_Vector.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_Representation.hxx>
#include <StepShape_GeometricCurveSet.hxx>
#include <StepShape_GeometricSetSelect.hxx>
#include <StepShape_HArray1OfGeometricSetSelect.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepVisual_Colour.hxx>
#include <StepVisual_HArray1OfPresentationStyleAssignment.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <Transfer_SimpleBinderOfTransient.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>

#include <map>
#include <tuple>

#include "hosts/occt/engine_error.h"

namespace verolin::occt {
namespace {

// The representation written for the part of `compound`.
Handle(StepRepr_Representation)
    RepresentationOf(const Handle(Transfer_FinderProcess) & finder, const TopoDS_Shape& compound) {
  // The finder maps the compound, through its shape mapper, to the binder made by the transfer.
  // Its result is expected to be a shape definition representation. A miss at any step gives a
  // null handle, which StyleMembers turns into an error.
  const auto binder = Handle(Transfer_SimpleBinderOfTransient)::DownCast(
      finder->Find(TransferBRep::ShapeMapper(finder, compound)));
  if (binder.IsNull()) return {};
  const auto definition =
      Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(binder->Result());
  if (definition.IsNull()) return {};
  return definition->UsedRepresentation();
}

// Each select holds a point or a curve, and the point is tested first. An element holding neither
// is skipped, which shortens the list and trips the size check in StyleMembers.
void AppendMembers(const Handle(StepShape_GeometricCurveSet) & set,
                   std::vector<Handle(StepRepr_RepresentationItem)>& members) {
  for (int j = 1; j <= set->NbElements(); ++j) {
    const StepShape_GeometricSetSelect& element = set->ElementsValue(j);
    if (!element.Point().IsNull()) {
      members.push_back(element.Point());
    } else if (!element.Curve().IsNull()) {
      members.push_back(element.Curve());
    }
  }
}

// The points and curves of a representation, in the order written.
std::vector<Handle(StepRepr_RepresentationItem)> WrittenMembers(
    const Handle(StepRepr_Representation) & representation) {
  std::vector<Handle(StepRepr_RepresentationItem)> members;
  // Only curve-set items contribute members. Other items of the representation are ignored, and
  // the order of members across several sets is kept.
  for (int i = 1; i <= representation->NbItems(); ++i) {
    const auto set = Handle(StepShape_GeometricCurveSet)::DownCast(representation->ItemsValue(i));
    if (!set.IsNull()) AppendMembers(set, members);
  }
  return members;
}

// A trim by a parameter alone: the writer's trims by end points as well add two points per line,
// which readers do without (the basis line and the parameters fix the ends exactly).
Handle(StepGeom_HArray1OfTrimmingSelect) ParameterTrim(double parameter) {
  // The array is 1-based and holds a single select, so each end of the trim carries exactly one
  // value.
  StepGeom_TrimmingSelect select;
  select.SetParameterValue(parameter);
  Handle(StepGeom_HArray1OfTrimmingSelect) trim = new StepGeom_HArray1OfTrimmingSelect(1, 1);
  trim->SetValue(1, select);
  return trim;
}

// The edge as the transfer writes a bounded line, with its new entities appended to `added`:
// TRIMMED_CURVE of a LINE (a point and a VECTOR of a DIRECTION), trimmed by the edge's parameters.
// Null when the edge does not lie on a bounded line.
Handle(StepGeom_TrimmedCurve)
    TrimmedLineOf(const TopoDS_Edge& edge, const Handle(TCollection_HAsciiString) & empty,
                  std::vector<Handle(Standard_Transient)>& added) {
  // BRep_Tool::Curve gives the 3D curve and its parameter range. An edge without a 3D curve gives
  // a null handle, which fails the Geom_Line test below.
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  // A trimmed curve uses its basis curve's parameters, so first and last stay valid once it is
  // unwrapped.
  if (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve); !trimmed.IsNull()) {
    curve = trimmed->BasisCurve();
  }
  const auto line = Handle(Geom_Line)::DownCast(curve);
  // An infinite parameter cannot be written as a bounded trim, so such an edge gets no curve.
  if (line.IsNull() || Precision::IsInfinite(first) || Precision::IsInfinite(last)) return {};
  const GeomToStep_MakeLine make(line);
  if (!make.IsDone()) return {};
  const Handle(StepGeom_Line) stepLine = make.Value();
  Handle(StepGeom_TrimmedCurve) trimmed = new StepGeom_TrimmedCurve;
  // The sense is true and the master representation is the parameter, so readers take the ends
  // from first and last along the line.
  trimmed->Init(empty, stepLine, ParameterTrim(first), ParameterTrim(last), true,
                StepGeom_tpParameter);
  // Five entities in all: the trimmed curve, the line, its point, its vector, and the vector's
  // direction.
  for (const Handle(Standard_Transient) & entity :
       {Handle(Standard_Transient)(trimmed), Handle(Standard_Transient)(stepLine),
        Handle(Standard_Transient)(stepLine->Pnt()), Handle(Standard_Transient)(stepLine->Dir()),
        Handle(Standard_Transient)(stepLine->Dir()->Orientation())}) {
    added.push_back(entity);
  }
  return trimmed;
}

// The curve set of a block's members as the transfer makes it for vertices (their points) and
// edges on lines (trimmed lines), in the block's order and in the file's length unit; the set and
// every entity it brings are appended to `added`. Null when a member is neither.
Handle(StepShape_GeometricCurveSet)
    CurveSetOf(const TopoDS_Shape& content, std::vector<Handle(Standard_Transient)>& added) {
  // One empty name entity is shared by the set and by every trimmed curve made for it.
  const Handle(TCollection_HAsciiString) empty = new TCollection_HAsciiString("");
  std::vector<StepShape_GeometricSetSelect> elements;
  std::vector<Handle(Standard_Transient)> entities;
  // Avoiding edges means only free vertices are visited. The set therefore lists all free vertices
  // first, then all edges.
  for (TopExp_Explorer it(content, TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next()) {
    StepShape_GeometricSetSelect element;
    const Handle(StepGeom_CartesianPoint) point =
        GeomToStep_MakeCartesianPoint(BRep_Tool::Pnt(TopoDS::Vertex(it.Current()))).Value();
    element.SetValue(point);
    elements.push_back(element);
    entities.push_back(point);
  }
  for (TopExp_Explorer it(content, TopAbs_EDGE); it.More(); it.Next()) {
    const Handle(StepGeom_TrimmedCurve) curve =
        TrimmedLineOf(TopoDS::Edge(it.Current()), empty, entities);
    // One edge off a line abandons the whole set. The entities made so far sit only in the local
    // list, so none of them reach `added` or the model.
    if (curve.IsNull()) return {};
    StepShape_GeometricSetSelect element;
    element.SetValue(curve);
    elements.push_back(element);
  }
  // Content with neither a free vertex nor an edge gives no set.
  if (elements.empty()) return {};
  Handle(StepShape_HArray1OfGeometricSetSelect) array =
      new StepShape_HArray1OfGeometricSetSelect(1, static_cast<int>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    array->SetValue(static_cast<int>(i) + 1, elements[i]);
  }
  Handle(StepShape_GeometricCurveSet) set = new StepShape_GeometricCurveSet;
  set->Init(empty, array);
  added.push_back(set);
  // The set is appended before the entities it references.
  added.insert(added.end(), entities.begin(), entities.end());
  return set;
}

// A representation's item array has a fixed size. It is copied into one of n + 1 slots, keeping
// the old order and putting the new item last.
void AddItem(const Handle(StepRepr_Representation) & representation,
             const Handle(StepRepr_RepresentationItem) & item) {
  const int n = representation->NbItems();
  Handle(StepRepr_HArray1OfRepresentationItem) items =
      new StepRepr_HArray1OfRepresentationItem(1, n + 1);
  for (int i = 1; i <= n; ++i) items->SetValue(i, representation->ItemsValue(i));
  items->SetValue(n + 1, item);
  representation->SetItems(items);
}

}  // namespace

void StyleMembers(STEPCAFControl_Writer& writer, const std::vector<MemberStyles>& members) {
  // With no members the writer's model is left untouched.
  if (members.empty()) return;
  const Handle(XSControl_WorkSession) session = writer.ChangeWriter().WS();
  const Handle(Transfer_FinderProcess) finder = session->TransferWriter()->FinderProcess();
  const Handle(Interface_InterfaceModel) model = session->Model();
  STEPConstruct_Styles styles(session);
  // One colour and one style per colour, shared by all members in that colour.
  STEPConstruct_DataMapOfAsciiStringTransient predefined;
  STEPConstruct_DataMapOfPointTransient rgb;
  // Keyed by the RGB triple, so all members of one colour share one style array. The predefined
  // and rgb maps let EncodeColor reuse one colour entity per colour.
  std::map<std::tuple<int, int, int>, Handle(StepVisual_HArray1OfPresentationStyleAssignment)>
      styleOf;
  const Handle(TCollection_HAsciiString) styledName = new TCollection_HAsciiString("color");
  std::vector<Handle(StepVisual_StyledItem)> styled;
  // Every entity made here joins the model by itself: the model's own walk through each new
  // entity's references cost more than making them.
  std::vector<Handle(Standard_Transient)> added;
  // Ends up holding the context of the last part processed. The single presentation representation
  // is built in it.
  Handle(StepRepr_RepresentationContext) context;
  for (const MemberStyles& m : members) {
    const Handle(StepRepr_Representation) representation = RepresentationOf(finder, m.compound);
    // Fail throws, so the members of a part that was not written are never touched.
    if (representation.IsNull()) {
      Fail("The STEP writer did not write a part for " + std::to_string(m.names.size()) +
               " points or lines",
           kErrorWriteFailed);
    }
    context = representation->ContextOfItems();
    std::vector<Handle(StepRepr_RepresentationItem)> written;
    // Null content means the transfer already wrote the members as curve sets. Otherwise the set
    // is built here and appended to the part.
    if (m.content.IsNull()) {
      written = WrittenMembers(representation);
    } else {
      const Handle(StepShape_GeometricCurveSet) set = CurveSetOf(m.content, added);
      // When no set can be built, written stays empty. The check below then fails unless the block
      // has no names either.
      if (!set.IsNull()) {
        AddItem(representation, set);
        AppendMembers(set, written);
      }
    }
    // Members are matched to names and colours by position alone, so all three counts must agree.
    // For example, three names against a set of two members fails with "it wrote 2".
    if (written.size() != m.names.size() || written.size() != m.colours.size()) {
      Fail("The STEP writer did not write " + std::to_string(m.names.size()) +
               " points or lines as one part (it wrote " + std::to_string(written.size()) + ")",
           kErrorWriteFailed);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      const Handle(StepRepr_RepresentationItem)& item = written[i];
      // An empty name leaves whatever name the writer gave the item.
      if (!m.names[i].empty()) item->SetName(new TCollection_HAsciiString(m.names[i].c_str()));
      // A member without a colour gets a name at most, and no styled item.
      if (!m.colours[i]) continue;
      const Rgb& c = *m.colours[i];
      // operator[] inserts a null handle the first time a colour is seen, which is what the IsNull
      // test below relies on.
      Handle(StepVisual_HArray1OfPresentationStyleAssignment)& style = styleOf[{c.r, c.g, c.b}];
      if (style.IsNull()) {
        const Handle(StepVisual_Colour) colour =
            STEPConstruct_Styles::EncodeColor(ToQuantityColor(c), predefined, rgb);
        // A curve style colours points as well as curves in common readers, OCCT's included.
        style = new StepVisual_HArray1OfPresentationStyleAssignment(1, 1);
        // The surface and rendering colours are null, so only a curve style is made. It is built
        // once with the first item in that colour and then shared by every later item in it.
        style->SetValue(1, styles.MakeColorPSA(item, Handle(StepVisual_Colour)(), colour,
                                               Handle(StepVisual_Colour)(), 0.0));
      }
      Handle(StepVisual_StyledItem) styledItem = new StepVisual_StyledItem;
      styledItem->Init(styledName, style, item);
      styled.push_back(styledItem);
    }
  }
  // Added one by one in the order they were gathered, with no walk through their references.
  for (const Handle(Standard_Transient) & entity : added) model->AddEntity(entity);
  // Without any coloured member, or without a context, no presentation is written.
  if (styled.empty() || context.IsNull()) return;
  Handle(StepRepr_HArray1OfRepresentationItem) items =
      new StepRepr_HArray1OfRepresentationItem(1, static_cast<int>(styled.size()));
  for (std::size_t i = 0; i < styled.size(); ++i) {
    items->SetValue(static_cast<int>(i) + 1, styled[i]);
  }
  Handle(StepVisual_MechanicalDesignGeometricPresentationRepresentation) presentation =
      new StepVisual_MechanicalDesignGeometricPresentationRepresentation;
  // One presentation representation with an empty name holds the styled items of every part.
  presentation->Init(new TCollection_HAsciiString(""), items, context);
  // AddWithRefs also brings in the curve style and colour entities each style assignment
  // references, which nothing else has added.
  for (const auto& [rgbKey, style] : styleOf) model->AddWithRefs(style->Value(1));
  for (const Handle(StepVisual_StyledItem) & item : styled) model->AddEntity(item);
  model->AddEntity(presentation);
}

// Keys are the shared TShape pointers, so every vertex or edge built on one underlying shape finds
// the same name, whatever its location or orientation.
ItemNames NamesOfReadItems(STEPCAFControl_Reader& reader) {
  ItemNames names;
  const Handle(XSControl_TransferReader) transfer = reader.ChangeReader().WS()->TransferReader();
  // Without a transfer reader or its process, the map stays empty.
  if (transfer.IsNull() || transfer->TransientProcess().IsNull()) return names;
  const Handle(Transfer_TransientProcess) process = transfer->TransientProcess();
  for (int i = 1; i <= process->NbMapped(); ++i) {
    const auto item = Handle(StepRepr_RepresentationItem)::DownCast(process->Mapped(i));
    // Unnamed items and items with an empty name are skipped before the type test.
    if (item.IsNull() || item->Name().IsNull() || item->Name()->Length() == 0) continue;
    if (!item->IsKind(STANDARD_TYPE(StepGeom_Point)) &&
        !item->IsKind(STANDARD_TYPE(StepGeom_Curve))) {
      continue;
    }
    // The shape the reader made from this item, read from its binder. It is null when the item
    // produced no shape.
    const TopoDS_Shape shape = TransferBRep::ShapeResult(process->MapItem(i));
    if (shape.IsNull()) continue;
    if (shape.ShapeType() != TopAbs_VERTEX && shape.ShapeType() != TopAbs_EDGE) continue;
    // emplace keeps the first name when two items produced the same TShape.
    names.emplace(shape.TShape().get(), item->Name()->ToCString());
  }
  return names;
}

}  // namespace verolin::occt
