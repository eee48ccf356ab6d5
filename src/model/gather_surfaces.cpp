#include "model/gather_surfaces.h"

#include "hosts/cad_host.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {

// Both texts are UTF-8, so a byte search matches whole characters only.
bool IsSurfaceName(const std::string& name) {
  return name.find("ｻｰﾌｪｽ") != std::string::npos || name.find("Surface") != std::string::npos;
}

StepResult GatherSurfaces(RunContext& ctx) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  ctx.surfaceNames.clear();

  const int count = cad.ShapeCount(m.shapes);
  for (int i = 1; i <= count; ++i) {
    const ElementHandle shape = cad.ShapeAt(m.shapes, i);
    std::string name = cad.NameOf(shape);
    if (!IsSurfaceName(name)) continue;
    cad.SelectionClear(m.docSelection);
    cad.SelectionAdd(m.docSelection, shape);
    const VisPropertiesHandle vis = cad.VisPropertiesOf(m.docSelection);
    const int showState = cad.GetShowState(vis);
    cad.SetVisPropertyMode(vis, 0);
    if (showState == 0) ctx.surfaceNames.push_back(std::move(name));
  }

  ctx.log.WriteLine("サーフェス取得");
  if (ctx.surfaceNames.empty()) {
    return StopRun(ctx, "Surface", "サーフェスが見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
