#include "model/result_model.h"

#include "hosts/cad_host.h"

namespace verolin {

void SaveResultModel(RunContext& ctx) {
  ctx.cad.SetDisplayFileAlerts(false);
  ctx.cad.SaveModelAs(ctx.model.modelDoc, ctx.settings.tUpModelName);
}

void CloseResultModel(RunContext& ctx) {
  if (ctx.settings.displayUpdate()) return;
  ctx.cad.CloseModel(ctx.model.modelDoc);
}

}  // namespace verolin
