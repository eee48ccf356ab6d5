// Selection and visual properties.

#include <algorithm>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/occt_cad_host.h"

namespace verolin::occt {

// Only the resolved model's selection list is emptied; the elements it named stay in the model.
void OcctCadHost::SelectionClear(SelectionHandle selection) {
  FixedObject(selection.id, kSelectionObject, "selection").selection.clear();
}

// An element joins the selection at most once, so adding it again leaves the list unchanged. An
// element of another model fails with kErrorBadObject before the list is touched.
void OcctCadHost::SelectionAdd(SelectionHandle selection, ElementHandle element) {
  Model& model = FixedObject(selection.id, kSelectionObject, "selection");
  const ElementRef ref = Element(element.id);
  if (ref.model != &model) Fail("The element belongs to another document", kErrorBadObject);
  if (std::find(model.selection.begin(), model.selection.end(), ref.local) ==
      model.selection.end()) {
    model.selection.push_back(ref.local);
  }
}

// The handle holds no state of its own: it composes the model's serial with the properties object
// kind, so later calls reach this same model's selection through it.
VisPropertiesHandle OcctCadHost::VisPropertiesOf(SelectionHandle selection) {
  const Model& model = FixedObject(selection.id, kSelectionObject, "selection");
  return VisPropertiesHandle{Compose(model.serial, kVisPropertiesObject)};
}

// Calls apply on each selected local id in the order they were added. An empty selection fails
// with kErrorBadArgument before apply runs, so every caller rejects it.
void OcctCadHost::ForEachSelected(VisPropertiesHandle vis,
                                  const std::function<void(Model&, std::uint64_t)>& apply) {
  Model& model = FixedObject(vis.id, kVisPropertiesObject, "display properties");
  if (model.selection.empty()) Fail("Nothing is selected", kErrorBadArgument);
  for (std::uint64_t id : model.selection) apply(model, id);
}

// Returns 0 when all selected elements are shown and 1 when all are hidden; a mix fails. Ids no
// longer in the model count as shown. With two shown and one hidden, shown=2 and hidden=1, so the
// call fails.
int OcctCadHost::GetShowState(VisPropertiesHandle vis) {
  int shown = 0, hidden = 0;
  ForEachSelected(vis, [&](Model& model, std::uint64_t id) {
    const ElementRecord* e = model.Find(id);
    (e == nullptr || e->shown ? shown : hidden) += 1;
  });
  if (shown > 0 && hidden > 0) {
    Fail("The selection holds shown and hidden elements together", kErrorBadArgument);
  }
  return hidden > 0 ? 1 : 0;
}

// The value is never read, yet an empty selection still fails through ForEachSelected.
void OcctCadHost::SetVisPropertyMode(VisPropertiesHandle vis, int /*value*/) {
  // Accepted for the selection and without effect: the engine draws nothing.
  ForEachSelected(vis, [](Model&, std::uint64_t) {});
}

}  // namespace verolin::occt
