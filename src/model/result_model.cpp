/*
 * Saves the model document under the result-model name, then closes it, but only when the
 * display-update setting is off.
 */
#include "model/result_model.h"

#include "hosts/result_marks.h"

namespace verolin {

void SaveResultModel(RunContext& ctx, ResultMarks& marks) {
  ThrowUnlessMade(marks.SaveAs(ctx.model.modelDoc, ctx.settings.tUpModelName));
}

void CloseResultModel(RunContext& ctx, ResultMarks& marks) {
  if (ctx.settings.displayUpdate()) return;
  ThrowUnlessMade(marks.Close(ctx.model.modelDoc));
}

}  // namespace verolin
