#include "hosts/occt/step_member_styles.h"

#include <BRep_Tool.hxx>
#include <GeomToStep_MakeCartesianPoint.hxx>
#include <Interface_InterfaceModel.hxx>
#include <STEPConstruct_Styles.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_HArray1OfTrimmingSelect.hxx>
#include <StepGeom_Point.hxx>
#include <StepGeom_TrimmedCurve.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_Representation.hxx>
#include <StepShape_GeometricCurveSet.hxx>
#include <StepShape_GeometricSetSelect.hxx>
#include <StepShape_HArray1OfGeometricSetSelect.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepVisual_Colour.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS.hxx>
#include <TopoDSToStep_MakeGeometricCurveSet.hxx>
#include <TopoDS_Iterator.hxx>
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
  const auto binder = Handle(Transfer_SimpleBinderOfTransient)::DownCast(
      finder->Find(TransferBRep::ShapeMapper(finder, compound)));
  if (binder.IsNull()) return {};
  const auto definition =
      Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(binder->Result());
  if (definition.IsNull()) return {};
  return definition->UsedRepresentation();
}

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
  for (int i = 1; i <= representation->NbItems(); ++i) {
    const auto set = Handle(StepShape_GeometricCurveSet)::DownCast(representation->ItemsValue(i));
    if (!set.IsNull()) AppendMembers(set, members);
  }
  return members;
}

// Keeps the parameter of a trim and drops its point, where it has both.
Handle(StepGeom_HArray1OfTrimmingSelect)
    ParameterOnly(const Handle(StepGeom_HArray1OfTrimmingSelect) & trim) {
  if (trim.IsNull()) return trim;
  for (int i = trim->Lower(); i <= trim->Upper(); ++i) {
    if (!trim->Value(i).CartesianPoint().IsNull()) continue;
    Handle(StepGeom_HArray1OfTrimmingSelect) parameter = new StepGeom_HArray1OfTrimmingSelect(1, 1);
    parameter->SetValue(1, trim->Value(i));
    return parameter;
  }
  return trim;
}

// The writer trims a line by its end points as well as by its parameters: two more points per
// line, which readers do without (the basis line and the parameters fix the ends exactly).
void TrimByParameters(const Handle(StepShape_GeometricCurveSet) & set) {
  for (int j = 1; j <= set->NbElements(); ++j) {
    const auto curve = Handle(StepGeom_TrimmedCurve)::DownCast(set->ElementsValue(j).Curve());
    if (curve.IsNull() || curve->MasterRepresentation() != StepGeom_tpParameter) continue;
    curve->SetTrim1(ParameterOnly(curve->Trim1()));
    curve->SetTrim2(ParameterOnly(curve->Trim2()));
  }
}

// The curve set of a block's members as the transfer makes it for vertices (their points) and
// edges (trimmed curves), in the block's order and in the file's length unit.
Handle(StepShape_GeometricCurveSet)
    CurveSetOf(const TopoDS_Shape& content, const Handle(Transfer_FinderProcess) & finder) {
  bool vertices = true;
  int count = 0;
  for (TopoDS_Iterator it(content); it.More(); it.Next(), ++count) {
    vertices = vertices && it.Value().ShapeType() == TopAbs_VERTEX;
  }
  if (!vertices) {
    const Handle(StepShape_GeometricCurveSet) set =
        TopoDSToStep_MakeGeometricCurveSet(content, finder).Value();
    if (!set.IsNull()) TrimByParameters(set);
    return set;
  }
  const Handle(TCollection_HAsciiString) empty = new TCollection_HAsciiString("");
  Handle(StepShape_HArray1OfGeometricSetSelect) elements =
      new StepShape_HArray1OfGeometricSetSelect(1, count);
  int i = 0;
  for (TopoDS_Iterator it(content); it.More(); it.Next()) {
    StepShape_GeometricSetSelect element;
    element.SetValue(
        GeomToStep_MakeCartesianPoint(BRep_Tool::Pnt(TopoDS::Vertex(it.Value()))).Value());
    elements->SetValue(++i, element);
  }
  Handle(StepShape_GeometricCurveSet) set = new StepShape_GeometricCurveSet;
  set->Init(empty, elements);
  return set;
}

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
  if (members.empty()) return;
  const Handle(XSControl_WorkSession) session = writer.ChangeWriter().WS();
  const Handle(Transfer_FinderProcess) finder = session->TransferWriter()->FinderProcess();
  const Handle(Interface_InterfaceModel) model = session->Model();
  STEPConstruct_Styles styles(session);
  // One colour and one style per colour, shared by all members in that colour.
  STEPConstruct_DataMapOfAsciiStringTransient predefined;
  STEPConstruct_DataMapOfPointTransient rgb;
  std::map<std::tuple<int, int, int>, Handle(StepVisual_PresentationStyleAssignment)> styleOf;
  Handle(StepRepr_RepresentationContext) context;
  for (const MemberStyles& m : members) {
    const Handle(StepRepr_Representation) representation = RepresentationOf(finder, m.compound);
    if (representation.IsNull()) {
      Fail("The STEP writer did not write a part for " + std::to_string(m.names.size()) +
               " points or lines",
           kErrorWriteFailed);
    }
    context = representation->ContextOfItems();
    std::vector<Handle(StepRepr_RepresentationItem)> written;
    if (m.content.IsNull()) {
      written = WrittenMembers(representation);
    } else {
      const Handle(StepShape_GeometricCurveSet) set = CurveSetOf(m.content, finder);
      if (!set.IsNull()) {
        AddItem(representation, set);
        model->AddWithRefs(set);
        AppendMembers(set, written);
      }
    }
    if (written.size() != m.names.size() || written.size() != m.colours.size()) {
      Fail("The STEP writer did not write " + std::to_string(m.names.size()) +
               " points or lines as one part (it wrote " + std::to_string(written.size()) + ")",
           kErrorWriteFailed);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      const Handle(StepRepr_RepresentationItem)& item = written[i];
      if (!m.names[i].empty()) item->SetName(new TCollection_HAsciiString(m.names[i].c_str()));
      if (!m.colours[i]) continue;
      const Rgb& c = *m.colours[i];
      Handle(StepVisual_PresentationStyleAssignment)& style = styleOf[{c.r, c.g, c.b}];
      if (style.IsNull()) {
        const Handle(StepVisual_Colour) colour =
            STEPConstruct_Styles::EncodeColor(ToQuantityColor(c), predefined, rgb);
        // A curve style colours points as well as curves in common readers, OCCT's included.
        style = styles.MakeColorPSA(item, Handle(StepVisual_Colour)(), colour,
                                    Handle(StepVisual_Colour)(), 0.0);
      }
      styles.AddStyle(item, style, Handle(StepVisual_StyledItem)());
    }
  }
  if (styles.NbStyles() == 0 || context.IsNull()) return;
  Handle(StepVisual_MechanicalDesignGeometricPresentationRepresentation) presentation;
  styles.CreateMDGPR(context, presentation);
  // Everything a styled item refers to is in the model already but its style: adding each
  // entity alone spares a walk through every styled member.
  for (const auto& [rgbKey, style] : styleOf) model->AddWithRefs(style);
  for (int i = 1; i <= styles.NbStyles(); ++i) model->AddEntity(styles.Style(i));
  model->AddEntity(presentation);
}

ItemNames NamesOfReadItems(STEPCAFControl_Reader& reader) {
  ItemNames names;
  const Handle(XSControl_TransferReader) transfer = reader.ChangeReader().WS()->TransferReader();
  if (transfer.IsNull() || transfer->TransientProcess().IsNull()) return names;
  const Handle(Transfer_TransientProcess) process = transfer->TransientProcess();
  for (int i = 1; i <= process->NbMapped(); ++i) {
    const auto item = Handle(StepRepr_RepresentationItem)::DownCast(process->Mapped(i));
    if (item.IsNull() || item->Name().IsNull() || item->Name()->Length() == 0) continue;
    if (!item->IsKind(STANDARD_TYPE(StepGeom_Point)) &&
        !item->IsKind(STANDARD_TYPE(StepGeom_Curve))) {
      continue;
    }
    const TopoDS_Shape shape = TransferBRep::ShapeResult(process->MapItem(i));
    if (shape.IsNull()) continue;
    if (shape.ShapeType() != TopAbs_VERTEX && shape.ShapeType() != TopAbs_EDGE) continue;
    names.emplace(shape.TShape().get(), item->Name()->ToCString());
  }
  return names;
}

}  // namespace verolin::occt
