#include "model/result_model.h"

#include "hosts/result_marks.h"

namespace verolin {

void SaveResultModel(RunContext& ctx) {
  ThrowUnlessMade(ctx.marks.SaveAs(ctx.model.modelDoc, ctx.settings.tUpModelName));
}

void CloseResultModel(RunContext& ctx) {
  if (ctx.settings.displayUpdate()) return;
  ThrowUnlessMade(ctx.marks.Close(ctx.model.modelDoc));
}

}  // namespace verolin
