#include "model/gather_surfaces.h"

#include "hosts/cad_host.h"
#include "model/set_shapes.h"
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
  ctx.surfaces.clear();

  const SetShapes set = ListSetShapes(cad, m);
  for (const ElementHandle shape : set.shapes) {
    std::string name = cad.NameOf(shape);
    if (!IsSurfaceName(name)) continue;
    cad.SelectionClear(m.docSelection);
    cad.SelectionAdd(m.docSelection, shape);
    const VisPropertiesHandle vis = cad.VisPropertiesOf(m.docSelection);
    const int showState = cad.GetShowState(vis);
    cad.SetVisPropertyMode(vis, 0);
    if (showState != 0) continue;
    ReferenceSurface surface;
    surface.name = std::move(name);
    surface.element = shape;
    surface.materialSide = cad.MaterialSide(shape);
    ctx.surfaces.push_back(std::move(surface));
  }

  ctx.log.WriteLine("サーフェス取得");
  LogSubsets(ctx.log, set);
  std::vector<std::string> names;
  for (const ReferenceSurface& s : ctx.surfaces) names.push_back(s.name);
  const std::vector<bool> shared = MarkSharedNames(ctx.log, names, "サーフェス");
  for (std::size_t i = 0; i < shared.size(); ++i) ctx.surfaces[i].sharedName = shared[i];
  if (ctx.surfaces.empty()) {
    return StopRun(ctx, "Surface", "サーフェスが見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
