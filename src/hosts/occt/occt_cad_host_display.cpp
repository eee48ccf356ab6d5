// Selection and visual properties.

#include <algorithm>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {

void OcctCadHost::SelectionClear(SelectionHandle selection) {
  FixedObject(selection.id, kSelectionObject, "selection").selection.clear();
}

void OcctCadHost::SelectionAdd(SelectionHandle selection, ElementHandle element) {
  Model& model = FixedObject(selection.id, kSelectionObject, "selection");
  const ElementRef ref = Element(element.id);
  if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  const SelectedItem item{false, ref.local};
  if (std::find(model.selection.begin(), model.selection.end(), item) == model.selection.end()) {
    model.selection.push_back(item);
  }
}

void OcctCadHost::SelectionAdd(SelectionHandle selection, AnnotationHandle annotation) {
  Model& model = FixedObject(selection.id, kSelectionObject, "selection");
  const AnnotationRef ref = Annotation(annotation.id);
  if (ref.model != &model) Fail("The annotation belongs to another document", kErrorBadObject);
  const SelectedItem item{true, ref.local};
  if (std::find(model.selection.begin(), model.selection.end(), item) == model.selection.end()) {
    model.selection.push_back(item);
  }
}

VisPropertiesHandle OcctCadHost::VisPropertiesOf(SelectionHandle selection) {
  const Model& model = FixedObject(selection.id, kSelectionObject, "selection");
  return VisPropertiesHandle{Compose(model.serial, kVisPropertiesObject)};
}

void OcctCadHost::ForEachSelected(VisPropertiesHandle vis,
                                  const std::function<void(Model&, const SelectedItem&)>& apply) {
  Model& model = FixedObject(vis.id, kVisPropertiesObject, "display properties");
  if (model.selection.empty()) Fail("Nothing is selected", kErrorBadArgument);
  for (const SelectedItem& item : model.selection) apply(model, item);
}

int OcctCadHost::GetShowState(VisPropertiesHandle vis) {
  int shown = 0, hidden = 0;
  ForEachSelected(vis, [&](Model& model, const SelectedItem& item) {
    const ElementRecord* e = item.annotation ? nullptr : model.Find(item.id);
    (e == nullptr || e->shown ? shown : hidden) += 1;
  });
  if (shown > 0 && hidden > 0) {
    Fail("The selection holds shown and hidden elements together", kErrorBadArgument);
  }
  return hidden > 0 ? 1 : 0;
}

void OcctCadHost::SetVisPropertyMode(VisPropertiesHandle vis, int /*value*/) {
  // Accepted for the selection and without effect: the engine draws nothing.
  ForEachSelected(vis, [](Model&, const SelectedItem&) {});
}

void OcctCadHost::SetElementColour(VisPropertiesHandle vis, int r, int g, int b, int /*flag*/) {
  CheckColourChannel(r);
  CheckColourChannel(g);
  CheckColourChannel(b);
  const Rgb colour{r, g, b};
  ForEachSelected(vis, [&](Model& model, const SelectedItem& item) {
    if (item.annotation) {
      const auto it = model.annotations.find(item.id);
      if (it != model.annotations.end()) it->second.colour = colour;
    } else if (ElementRecord* e = model.Find(item.id)) {
      e->colour = colour;
    }
  });
}

void OcctCadHost::SetPointSymbol(VisPropertiesHandle vis, int code) {
  if (code < 0) Fail("Unknown point symbol " + std::to_string(code), kErrorBadArgument);
  ForEachSelected(vis, [&](Model& model, const SelectedItem& item) {
    ElementRecord* e = item.annotation ? nullptr : model.Find(item.id);
    // Only points carry a marker; other selected elements are left as they are.
    if (e != nullptr && e->geometry.type == GeometryType::kPoint) e->pointSymbol = code;
  });
}

void OcctCadHost::SetLineType(VisPropertiesHandle vis, int code, int /*flag*/) {
  if (code < 0) Fail("Unknown line type " + std::to_string(code), kErrorBadArgument);
  ForEachSelected(vis, [&](Model& model, const SelectedItem& item) {
    if (ElementRecord* e = item.annotation ? nullptr : model.Find(item.id)) e->lineType = code;
  });
}

void OcctCadHost::SetLineWidth(VisPropertiesHandle vis, int width, int /*flag*/) {
  if (width < 1)
    Fail("A line width must be 1 or more, not " + std::to_string(width), kErrorBadArgument);
  ForEachSelected(vis, [&](Model& model, const SelectedItem& item) {
    if (ElementRecord* e = item.annotation ? nullptr : model.Find(item.id)) e->lineWidth = width;
  });
}

}  // namespace verolin::occt
