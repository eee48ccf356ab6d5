/*
 * Collects the shown straight lines of the set into ctx.lines, logs skipped lines, counts and
 * shared names, then stops the run when none remain.
 */
#include "hole/gather_lines.h"

#include <string>

#include "hosts/reference_model.h"
#include "model/set_shapes.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {

StepResult gatherLines(RunContext& ctx) {
  // Cleared first so a repeated call does not keep lines from an earlier run.
  ctx.lines.clear();

  const SetShapes set = ListSetShapes(ctx.model);
  for (const ReferenceElement* shape : set.shapes) {
    // Hidden lines and other shape kinds are skipped without a log line.
    if (shape->kind != ReferenceKind::straightLine || !shape->shown) continue;
    if (shape->lineFailure) {
      // A line without a direction (its ends coincide) cannot be measured against; the log says
      // why it takes no part.
      const ModelFailure& e = *shape->lineFailure;
      ctx.log.WriteLine("直線 " + shape->name + " の形状を読み込めないため除外しました。");
      ctx.log.WriteLine(e.description + "\r" + "ErrCode : " + std::to_string(e.code));
      continue;
    }
    ReferenceLine line;
    line.name = shape->name;
    line.element = shape->element;
    line.origin = shape->origin;
    line.direction = shape->direction;
    ctx.lines.push_back(std::move(line));
  }

  ctx.log.WriteLine("形状セット(Verolin): 直線 " + std::to_string(ctx.lines.size()) + " 件");
  ctx.log.WriteLine("直線ID取得");
  LogSubsets(ctx.log, set);
  std::vector<std::string> names;
  for (const ReferenceLine& l : ctx.lines) names.push_back(l.name);
  // Names are listed in ctx.lines order, so shared[i] belongs to ctx.lines[i].
  const std::vector<bool> shared = MarkSharedNames(ctx.log, names, "直線");
  for (std::size_t i = 0; i < shared.size(); ++i) ctx.lines[i].sharedName = shared[i];
  // Checked only after logging, so the log shows the zero count and the subsets before the stop.
  if (ctx.lines.empty()) {
    return StopRun(ctx, "Line", "直線が見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
