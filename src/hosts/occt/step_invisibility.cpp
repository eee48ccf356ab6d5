/*
 * Marks hidden labels as invisible in a STEP file after the XCAF writer has transferred the
 * document, since every lookup goes through the finder process's record of the entities it wrote.
 * For each label it finds the written item and wraps it in a styled item with a null style: by
 * context for an instance, plain for a part. All the styled items then go into one Invisibility
 * and into one presentation per representation context, and every new entity is added to the
 * writer's model. A label whose written entities cannot be found throws kErrorWriteFailed.
 */
#include "hosts/occt/step_invisibility.h"

#include <Interface_InterfaceModel.hxx>
#include <STEPConstruct.hxx>
#include <StepGeom_Placement.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_ItemDefinedTransformation.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_RepresentationContext.hxx>
#include <StepRepr_RepresentationRelationshipWithTransformation.hxx>
#include <StepRepr_ShapeRepresentationRelationship.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <StepVisual_HArray1OfInvisibleItem.hxx>
#include <StepVisual_HArray1OfPresentationStyleAssignment.hxx>
#include <StepVisual_HArray1OfPresentationStyleSelect.hxx>
#include <StepVisual_Invisibility.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_NullStyleMember.hxx>
#include <StepVisual_PresentationStyleAssignment.hxx>
#include <StepVisual_PresentationStyleByContext.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TDataStd_Name.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <string>
#include <utility>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/utf8_text.h"

namespace verolin::occt {
namespace {

// A null styled item means there is nothing to write for the label; the caller skips it.
struct HiddenStyle {
  Handle(StepVisual_StyledItem) styled;
  Handle(StepRepr_RepresentationContext) context;
};

// Used only for error messages; empty when the label has no name.
std::string NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  return label.FindAttribute(TDataStd_Name::GetID(), name) ? ToUtf8(name->Get()) : std::string();
}

// Never returns, so callers may use the handles they checked right after calling it.
[[noreturn]] void FailFor(const TDF_Label& label) {
  Fail("The STEP writer did not write the hidden element \"" + NameOf(label) + "\"",
       kErrorWriteFailed);
}

// No colour, no line or surface style: the style only carries the invisibility.
Handle(StepVisual_HArray1OfPresentationStyleSelect) NullStyle() {
  // A one-element array, indexed from 1, whose single select is the null member.
  Handle(StepVisual_NullStyleMember) member = new StepVisual_NullStyleMember;
  member->SetValue(StepVisual_Null);
  StepVisual_PresentationStyleSelect select;
  select.SetValue(member);
  Handle(StepVisual_HArray1OfPresentationStyleSelect) styles =
      new StepVisual_HArray1OfPresentationStyleSelect(1, 1);
  styles->SetValue(1, select);
  return styles;
}

Handle(StepVisual_StyledItem)
    StyledItem(const Handle(StepVisual_PresentationStyleAssignment) & style,
               const Handle(StepRepr_RepresentationItem) & item) {
  Handle(StepVisual_HArray1OfPresentationStyleAssignment) styles =
      new StepVisual_HArray1OfPresentationStyleAssignment(1, 1);
  styles->SetValue(1, style);
  Handle(StepVisual_StyledItem) styled = new StepVisual_StyledItem;
  // Empty name and exactly one style assignment, placed on `item`.
  styled->Init(new TCollection_HAsciiString(""), styles, item);
  return styled;
}

// The item a style of the part `label` hangs on: the one its shape was written as, else the first
// of its representation that is not a placement. An assembly's own item is its placement (the
// writer would find one of its members' items for its shape).
Handle(StepRepr_RepresentationItem)
    ItemOf(const Handle(Transfer_FinderProcess) & finder, const TDF_Label& label,
           const Handle(StepRepr_Representation) & representation) {
  Handle(StepRepr_RepresentationItem) item;
  if (!XCAFDoc_ShapeTool::IsAssembly(label)) {
    item = STEPConstruct::FindEntity(finder, XCAFDoc_ShapeTool::GetShape(label));
  }
  // A null item with an empty representation is returned as is; every caller turns it into
  // FailFor.
  if (!item.IsNull() || representation->NbItems() == 0) return item;
  for (int i = 1; i <= representation->NbItems(); ++i) {
    if (!representation->ItemsValue(i)->IsKind(STANDARD_TYPE(StepGeom_Placement))) {
      return representation->ItemsValue(i);
    }
  }
  // Reached only when every item is a placement, as for an assembly whose representation holds
  // axis placements alone: the first one is taken.
  return representation->ItemsValue(1);
}

// A style that applies to one instance alone, in the form OCCT writes for a coloured hidden
// instance and reads back: by the context of a representation that defines the instance's place.
HiddenStyle HiddenInstance(const Handle(Transfer_FinderProcess) & finder, const TDF_Label& label,
                           std::vector<Handle(Standard_Transient)>& added) {
  Handle(StepShape_ContextDependentShapeRepresentation) placement;
  // The writer maps the instance's shape to the context-dependent representation that places the
  // referred part inside its parent.
  finder->FindTypedTransient(TransferBRep::ShapeMapper(finder, XCAFDoc_ShapeTool::GetShape(label)),
                             STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation),
                             placement);
  TDF_Label referred;
  // Both the placement and the referred part's label are needed; without either the instance
  // cannot be styled.
  if (placement.IsNull() || !XCAFDoc_ShapeTool::GetReferredShape(label, referred)) {
    FailFor(label);
  }
  const auto relation = Handle(StepRepr_RepresentationRelationshipWithTransformation)::DownCast(
      placement->RepresentationRelation());
  // The transformation must be item-defined, because its second item becomes the only item of the
  // instance's representation.
  if (relation.IsNull() || relation->Rep1().IsNull() ||
      relation->TransformationOperator().ItemDefinedTransformation().IsNull()) {
    FailFor(label);
  }
  const Handle(StepRepr_Representation) part = relation->Rep1();
  // The item is looked up for the referred part, not the instance label, inside the part
  // representation Rep1.
  const Handle(StepRepr_RepresentationItem) item = ItemOf(finder, referred, part);
  if (item.IsNull()) FailFor(label);

  Handle(StepRepr_HArray1OfRepresentationItem) items =
      new StepRepr_HArray1OfRepresentationItem(1, 1);
  items->SetValue(1,
                  relation->TransformationOperator().ItemDefinedTransformation()->TransformItem2());
  Handle(StepShape_ShapeRepresentation) instance = new StepShape_ShapeRepresentation;
  // It shares the part's context, so the style is read in the same context as the item it hangs
  // on.
  instance->Init(new TCollection_HAsciiString(""), items, part->ContextOfItems());
  StepRepr_RepresentedDefinition definition;
  // Tied to the product relation the placement stands for, so the context names this one
  // occurrence and not every use of the part.
  definition.SetValue(placement->RepresentedProductRelation());
  Handle(StepShape_ShapeDefinitionRepresentation) defined =
      new StepShape_ShapeDefinitionRepresentation;
  defined->Init(definition, instance);

  StepVisual_StyleContextSelect context;
  context.SetValue(instance);
  Handle(StepVisual_PresentationStyleByContext) style = new StepVisual_PresentationStyleByContext;
  style->Init(NullStyle(), context);
  // The styled item built below is not added here; the caller adds it, together with the others,
  // after them.
  added.insert(added.end(), {instance, defined, style});
  // The part's context is returned so that hidden items of one part representation context end up
  // in the same presentation.
  return {StyledItem(style, item), part->ContextOfItems()};
}

// A part placed without an instance: the style is on its own item. None for an assembly.
HiddenStyle HiddenPart(const Handle(Transfer_FinderProcess) & finder, const TDF_Label& label,
                       std::vector<Handle(Standard_Transient)>& added) {
  // A hidden assembly placed without an instance writes nothing.
  if (XCAFDoc_ShapeTool::IsAssembly(label)) return {};
  const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
  Handle(StepShape_ShapeDefinitionRepresentation) definition;
  finder->FindTypedTransient(TransferBRep::ShapeMapper(finder, shape),
                             STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation), definition);
  // The representation is reached through the shape definition the writer made for this shape;
  // without it the part cannot be styled.
  if (definition.IsNull() || definition->UsedRepresentation().IsNull()) FailFor(label);
  const Handle(StepRepr_Representation) part = definition->UsedRepresentation();
  const Handle(StepRepr_RepresentationItem) item = ItemOf(finder, label, part);
  if (item.IsNull()) FailFor(label);
  // A plain assignment, not by context, so it holds wherever the item is shown.
  Handle(StepVisual_PresentationStyleAssignment) style = new StepVisual_PresentationStyleAssignment;
  style->Init(NullStyle());
  added.push_back(style);
  return {StyledItem(style, item), part->ContextOfItems()};
}

}  // namespace

void WriteInvisibility(STEPCAFControl_Writer& writer, const std::vector<TDF_Label>& hidden) {
  // An empty list leaves the model untouched.
  if (hidden.empty()) return;
  const Handle(XSControl_WorkSession) session = writer.ChangeWriter().WS();
  const Handle(Transfer_FinderProcess) finder = session->TransferWriter()->FinderProcess();
  const Handle(Interface_InterfaceModel) model = session->Model();
  std::vector<Handle(StepVisual_StyledItem)> styled;
  // Each new entity joins the model by itself: the model's walk through their references would
  // also take the null style's select member for an entity.
  std::vector<Handle(Standard_Transient)> added;
  // Readers find styled items through the presentations holding them, one per context (in the
  // order met, so a file is made again byte for byte).
  std::vector<
      std::pair<Handle(StepRepr_RepresentationContext), std::vector<Handle(StepVisual_StyledItem)>>>
      byContext;
  for (const TDF_Label& label : hidden) {
    // A reference label is an instance and is styled for that occurrence alone; any other label is
    // styled as a part.
    const HiddenStyle style = XCAFDoc_ShapeTool::IsReference(label)
                                  ? HiddenInstance(finder, label, added)
                                  : HiddenPart(finder, label, added);
    // Only HiddenPart on an assembly gives a null style, and it adds no entities.
    if (style.styled.IsNull()) continue;
    styled.push_back(style.styled);
    added.push_back(style.styled);
    auto group = std::find_if(byContext.begin(), byContext.end(),
                              [&](const auto& g) { return g.first == style.context; });
    // A linear search that appends a new group on first sight: labels styled in contexts C1, C1
    // and C2 give [(C1, two items), (C2, one item)].
    if (group == byContext.end()) group = byContext.insert(byContext.end(), {style.context, {}});
    group->second.push_back(style.styled);
  }
  // Every label was an assembly, so `added` is empty too and nothing is written.
  if (styled.empty()) return;
  // Indices run from 1 to the number of styled items, hence i + 1.
  Handle(StepVisual_HArray1OfInvisibleItem) invisible =
      new StepVisual_HArray1OfInvisibleItem(1, static_cast<int>(styled.size()));
  for (std::size_t i = 0; i < styled.size(); ++i) {
    StepVisual_InvisibleItem item;
    item.SetValue(styled[i]);
    invisible->SetValue(static_cast<int>(i) + 1, item);
  }
  Handle(StepVisual_Invisibility) invisibility = new StepVisual_Invisibility;
  invisibility->Init(invisible);
  added.push_back(invisibility);
  // One presentation per context, with an empty name, holding that context's styled items in the
  // order they were met.
  for (const auto& [context, items] : byContext) {
    Handle(StepRepr_HArray1OfRepresentationItem) array =
        new StepRepr_HArray1OfRepresentationItem(1, static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
      array->SetValue(static_cast<int>(i) + 1, items[i]);
    Handle(StepVisual_MechanicalDesignGeometricPresentationRepresentation) presentation =
        new StepVisual_MechanicalDesignGeometricPresentationRepresentation;
    presentation->Init(new TCollection_HAsciiString(""), array, context);
    added.push_back(presentation);
  }
  // Entities are added in creation order: each label's instance, definition and style, then its
  // styled item, then the Invisibility, then the presentations.
  for (const Handle(Standard_Transient) & entity : added) model->AddEntity(entity);
}

}  // namespace verolin::occt
