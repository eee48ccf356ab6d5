#include "hole/gather_lines.h"

#include <string>

#include "hosts/cad_host.h"
#include "hosts/host_error.h"
#include "model/set_shapes.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {

namespace {
constexpr int kStraightLine = 3;
}  // namespace

StepResult gatherLines(RunContext& ctx, CadHost& cad) {
  const ModelObjects& m = ctx.model;
  ctx.lines.clear();

  const SetShapes set = ListSetShapes(cad, m);
  for (const ElementHandle shape : set.shapes) {
    if (cad.ShapeGeometryType(shape) != kStraightLine) continue;
    cad.SelectionClear(m.docSelection);
    cad.SelectionAdd(m.docSelection, shape);
    if (cad.GetShowState(cad.VisPropertiesOf(m.docSelection)) != 0) continue;
    ReferenceLine line;
    line.name = cad.NameOf(shape);
    line.element = shape;
    try {
      line.origin = cad.GetOrigin(shape);
      line.direction = cad.GetDirection(shape);
    } catch (const HostError& e) {
      // A line without a direction (its ends coincide) cannot be measured against; the log says
      // why it takes no part.
      ctx.log.WriteLine("直線 " + line.name + " の形状を読み込めないため除外しました。");
      ctx.log.WriteLine(e.description() + "\r" + "ErrCode : " + std::to_string(e.code()));
      continue;
    }
    ctx.lines.push_back(std::move(line));
  }

  ctx.log.WriteLine("形状セット(Verolin): 直線 " + std::to_string(ctx.lines.size()) + " 件");
  ctx.log.WriteLine("直線ID取得");
  LogSubsets(ctx.log, set);
  std::vector<std::string> names;
  for (const ReferenceLine& l : ctx.lines) names.push_back(l.name);
  const std::vector<bool> shared = MarkSharedNames(ctx.log, names, "直線");
  for (std::size_t i = 0; i < shared.size(); ++i) ctx.lines[i].sharedName = shared[i];
  if (ctx.lines.empty()) {
    return StopRun(ctx, "Line", "直線が見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
