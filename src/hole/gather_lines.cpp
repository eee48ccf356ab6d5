#include "hole/gather_lines.h"

#include "hosts/cad_host.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {

namespace {
constexpr int kStraightLine = 3;
}  // namespace

StepResult gatherLines(RunContext& ctx) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  ctx.lines.clear();

  const int count = cad.ShapeCount(m.shapes);
  for (int i = 1; i <= count; ++i) {
    const ElementHandle shape = cad.ShapeAt(m.shapes, i);
    if (cad.ShapeGeometryType(shape) != kStraightLine) continue;
    cad.SelectionClear(m.docSelection);
    cad.SelectionAdd(m.docSelection, shape);
    if (cad.GetShowState(cad.VisPropertiesOf(m.docSelection)) != 0) continue;
    ReferenceLine line;
    line.name = cad.NameOf(shape);
    // Looked up again by name: with two lines of one name both entries describe the first.
    const ElementHandle named = cad.ShapeAt(m.shapes, line.name);
    line.origin = cad.GetOrigin(named);
    line.direction = cad.GetDirection(named);
    ctx.lines.push_back(std::move(line));
  }

  ctx.log.WriteLine("直線ID取得");
  if (ctx.lines.empty()) {
    return StopRun(ctx, "Line", "直線が見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
