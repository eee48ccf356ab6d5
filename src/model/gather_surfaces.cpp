#include "model/gather_surfaces.h"

#include "hosts/reference_model.h"
#include "model/set_shapes.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {
namespace {

// The names of the shown shapes of the set that have faces: bodies the naming rule left out.
std::vector<std::string> ShownBodies(const SetShapes& set) {
  std::vector<std::string> bodies;
  for (const ReferenceElement* shape : set.shapes) {
    if (shape->kind != ReferenceKind::surface || !shape->shown) continue;
    bodies.push_back(shape->name);
  }
  return bodies;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : "、") + name;
  return joined;
}

}  // namespace

// Both texts are UTF-8, so a byte search matches whole characters only.
bool IsSurfaceName(const std::string& name) {
  return name.find("ｻｰﾌｪｽ") != std::string::npos || name.find("Surface") != std::string::npos;
}

StepResult GatherSurfaces(RunContext& ctx) {
  ctx.surfaces.clear();

  const SetShapes set = ListSetShapes(ctx.model);
  std::size_t facedBodies = 0;
  for (const ReferenceElement* shape : set.shapes) {
    if (ctx.settings.allFacesReference) {
      // Named as the engine names the faces of a lone unnamed body, numbered on across bodies.
      if (shape->faces.empty() || !shape->shown) continue;
      ++facedBodies;
      for (const ReferenceFace& face : shape->faces) {
        ReferenceSurface surface;
        surface.name = "Surface." + std::to_string(ctx.surfaces.size() + 1);
        surface.element = face.element;
        surface.materialSide = face.materialSide;
        ctx.surfaces.push_back(std::move(surface));
      }
      continue;
    }
    if (!IsSurfaceName(shape->name) || !shape->shown) continue;
    ReferenceSurface surface;
    surface.name = shape->name;
    surface.element = shape->element;
    surface.materialSide = shape->materialSide;
    ctx.surfaces.push_back(std::move(surface));
  }

  ctx.log.WriteLine("形状セット(Verolin): サーフェス " + std::to_string(ctx.surfaces.size()) +
                    " 件");
  if (ctx.settings.allFacesReference) {
    // A lone unnamed body reaches here already split into its faces, each a shape of its own.
    ctx.log.WriteLine("基準サーフェス: セット内の全ての面 (形状 " + std::to_string(facedBodies) +
                      " 件、面 " + std::to_string(ctx.surfaces.size()) + " 件)");
  }
  ctx.log.WriteLine("サーフェス取得");
  LogSubsets(ctx.log, set);
  std::vector<std::string> names;
  for (const ReferenceSurface& s : ctx.surfaces) names.push_back(s.name);
  const std::vector<bool> shared = MarkSharedNames(ctx.log, names, "サーフェス");
  for (std::size_t i = 0; i < shared.size(); ++i) ctx.surfaces[i].sharedName = shared[i];
  if (ctx.surfaces.empty()) {
    // Vendors' parts and grouped bodies name their bodies freely: say which were left out and
    // how to take them.
    const std::vector<std::string> bodies = ShownBodies(set);
    if (!bodies.empty()) {
      ctx.log.WriteLine("サーフェス名のないボディ: " + JoinNames(bodies));
      return StopRun(ctx, "Surface",
                     "サーフェスが見つかりません。処理を中断しました。\r"
                     "形状セット(Verolin)のボディ " +
                         JoinNames(bodies) +
                         " は名前に「Surface」を含まないため基準サーフェスになりません。"
                         "基準にするボディの名前に「Surface」を含めてください"
                         "(例: Surface.1)。\r"
                         "または設定メニューの「基準サーフェス: セット内の全ての面」"
                         "(verolin-cli では --reference=all-faces)で、全ての面を基準にできます。");
    }
    return StopRun(ctx, "Surface", "サーフェスが見つかりません。処理を中断しました。");
  }
  return StepResult::Continue;
}

}  // namespace verolin
