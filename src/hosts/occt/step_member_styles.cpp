#include "hosts/occt/step_member_styles.h"

#include <STEPConstruct_Styles.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_Point.hxx>
#include <StepRepr_Representation.hxx>
#include <StepShape_GeometricCurveSet.hxx>
#include <StepShape_GeometricSetSelect.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepVisual_Colour.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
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

// The points and curves of the part written for `compound`, in the order written.
std::vector<Handle(StepRepr_RepresentationItem)> WrittenMembers(
    const Handle(Transfer_FinderProcess) & finder, const TopoDS_Shape& compound,
    Handle(StepRepr_RepresentationContext) & context) {
  std::vector<Handle(StepRepr_RepresentationItem)> members;
  const auto binder = Handle(Transfer_SimpleBinderOfTransient)::DownCast(
      finder->Find(TransferBRep::ShapeMapper(finder, compound)));
  if (binder.IsNull()) return members;
  const auto definition =
      Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(binder->Result());
  if (definition.IsNull() || definition->UsedRepresentation().IsNull()) return members;
  const Handle(StepRepr_Representation) representation = definition->UsedRepresentation();
  context = representation->ContextOfItems();
  for (int i = 1; i <= representation->NbItems(); ++i) {
    const auto set = Handle(StepShape_GeometricCurveSet)::DownCast(representation->ItemsValue(i));
    if (set.IsNull()) continue;
    for (int j = 1; j <= set->NbElements(); ++j) {
      const StepShape_GeometricSetSelect& element = set->ElementsValue(j);
      if (!element.Point().IsNull()) {
        members.push_back(element.Point());
      } else if (!element.Curve().IsNull()) {
        members.push_back(element.Curve());
      }
    }
  }
  return members;
}

}  // namespace

void StyleMembers(STEPCAFControl_Writer& writer, const std::vector<MemberStyles>& members) {
  if (members.empty()) return;
  const Handle(XSControl_WorkSession) session = writer.ChangeWriter().WS();
  const Handle(Transfer_FinderProcess) finder = session->TransferWriter()->FinderProcess();
  STEPConstruct_Styles styles(session);
  // One colour and one style per colour, shared by all members in that colour.
  STEPConstruct_DataMapOfAsciiStringTransient predefined;
  STEPConstruct_DataMapOfPointTransient rgb;
  std::map<std::tuple<int, int, int>, Handle(StepVisual_PresentationStyleAssignment)> styleOf;
  Handle(StepRepr_RepresentationContext) context;
  for (const MemberStyles& m : members) {
    const auto written = WrittenMembers(finder, m.compound, context);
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
  Handle(StepData_StepModel)::DownCast(session->Model())->AddWithRefs(presentation);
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
