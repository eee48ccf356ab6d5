#include "model/gather_surfaces.h"

#include "hosts/body_faces.h"
#include "hosts/cad_host.h"
#include "model/set_shapes.h"
#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {
namespace {

// The show state as the CAD host reports it through the document's selection; then one more
// display-property call whose outcome is not used.
bool IsShown(CadHost& cad, const ModelObjects& m, ElementHandle shape) {
  cad.SelectionClear(m.docSelection);
  cad.SelectionAdd(m.docSelection, shape);
  const VisPropertiesHandle vis = cad.VisPropertiesOf(m.docSelection);
  const int showState = cad.GetShowState(vis);
  cad.SetVisPropertyMode(vis, 0);
  return showState == 0;
}

// The names of the shown shapes of the set that have faces: bodies the naming rule left out.
std::vector<std::string> ShownBodies(CadHost& cad, const ModelObjects& m, BodyFaces& bodyFaces,
                                     const SetShapes& set) {
  std::vector<std::string> bodies;
  for (const ElementHandle shape : set.shapes) {
    if (bodyFaces.FacesOf(shape).empty() || !IsShown(cad, m, shape)) continue;
    bodies.push_back(cad.NameOf(shape));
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

StepResult GatherSurfaces(RunContext& ctx, CadHost& cad) {
  const ModelObjects& m = ctx.model;
  ctx.surfaces.clear();

  const SetShapes set = ListSetShapes(cad, m);
  auto* bodyFaces = dynamic_cast<BodyFaces*>(&cad);
  std::size_t facedBodies = 0;
  for (const ElementHandle shape : set.shapes) {
    if (ctx.settings.allFacesReference) {
      // Named as the engine names the faces of a lone unnamed body, numbered on across bodies.
      const std::vector<ElementHandle> faces =
          bodyFaces != nullptr ? bodyFaces->FacesOf(shape) : std::vector<ElementHandle>{};
      if (faces.empty() || !IsShown(cad, m, shape)) continue;
      ++facedBodies;
      for (const ElementHandle face : faces) {
        ReferenceSurface surface;
        surface.name = "Surface." + std::to_string(ctx.surfaces.size() + 1);
        surface.element = face;
        surface.materialSide = cad.MaterialSide(face);
        ctx.surfaces.push_back(std::move(surface));
      }
      continue;
    }
    std::string name = cad.NameOf(shape);
    if (!IsSurfaceName(name)) continue;
    if (!IsShown(cad, m, shape)) continue;
    ReferenceSurface surface;
    surface.name = std::move(name);
    surface.element = shape;
    surface.materialSide = cad.MaterialSide(shape);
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
    const std::vector<std::string> bodies =
        bodyFaces != nullptr ? ShownBodies(cad, m, *bodyFaces, set) : std::vector<std::string>{};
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
