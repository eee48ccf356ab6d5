#include "app/scene_of_model.h"

#include <gp_Vec.hxx>

#include <utility>

#include "hosts/occt/engine_error.h"
#include "model/result_annotation.h"

namespace verolin {
namespace {

bool ShownWithParents(const occt::Model& model, const occt::ElementRecord& e) {
  if (!e.shown) return false;
  for (std::uint64_t p = e.parent; p != 0;) {
    const occt::ElementRecord* parent = model.Find(p);
    if (parent == nullptr) break;
    if (!parent->shown) return false;
    p = parent->parent;
  }
  return true;
}

std::optional<SceneColour> ColourOf(const std::optional<occt::Rgb>& c) {
  if (!c) return std::nullopt;
  return SceneColour{c->r, c->g, c->b};
}

std::optional<gp_Dir> DirectionOf(const gp_XYZ& v) {
  if (v.Modulus() < 1e-12) return std::nullopt;
  return gp_Dir(v);
}

bool IsEngineName(const std::string& name) {
  const std::string prefix = "Point.";
  return name.size() > prefix.size() && name.rfind(prefix, 0) == 0 &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// STEP has no annotations: a note comes back as a point named by its text, at its anchor, in its
// text colour. Such a point on a result point is shown as the note it was.
void NotesFromPoints(ResultScene& scene) {
  std::vector<ScenePoint> kept;
  kept.reserve(scene.points.size());
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    const ScenePoint& p = scene.points[i];
    bool onResultPoint = false;
    if (!p.name.empty() && !IsEngineName(p.name)) {
      for (const ScenePoint& q : scene.points) {
        if (&q != &p && IsEngineName(q.name) && IsJudgementColour(q.colour) &&
            q.at.Distance(p.at) < kSamePoint) {
          onResultPoint = true;
          break;
        }
      }
    }
    if (onResultPoint) {
      scene.notes.push_back({p.at, p.name, p.colour});
    } else {
      kept.push_back(p);
    }
  }
  scene.points = std::move(kept);
}

// STEP keeps colours but not symbols: a mark read back from it gets the symbol its colour and
// place tell (the end of a deviation line, else the judgement of a result point).
void InferSymbols(ResultScene& scene) {
  for (ScenePoint& p : scene.points) {
    if (p.symbol != 0 || !IsJudgementColour(p.colour)) continue;
    if (IsLineEnd(scene, p.at)) {
      p.symbol = kLineEndSymbol;
    } else {
      const Rgb pass = pointColorTable[0];
      const bool passed =
          p.colour->r == pass.red && p.colour->g == pass.green && p.colour->b == pass.blue;
      p.symbol = passed ? kPassSymbol : kFailSymbol;
    }
  }
}

}  // namespace

ResultScene SceneOfModel(const occt::Model& model) {
  if (occt::FindElementByName(model, "Verolin") == 0) {
    occt::Fail("The model has no geometrical set \"Verolin\"", occt::kErrorNotFound);
  }
  ResultScene scene;
  model.elements.ForEach([&](std::uint64_t, const occt::ElementRecord& e) {
    if (e.isAssembly || !ShownWithParents(model, e)) {
      return;
    }
    const occt::ElementGeometry& g = e.geometry;
    switch (g.type) {
      case occt::GeometryType::kPoint:
        scene.points.push_back({g.point, ColourOf(e.colour), e.pointSymbol, e.name});
        break;
      case occt::GeometryType::kLine:
        if (g.length > 0.0) {
          const gp_Pnt to = g.point.Translated(gp_Vec(g.direction) * g.length);
          scene.lines.push_back({g.point, to, ColourOf(e.colour), e.lineWidth});
          break;
        }
        [[fallthrough]];
      default:
        if (!g.shape.IsNull()) scene.shapes.push_back({g.shape, ColourOf(e.colour)});
        break;
    }
  });
  NotesFromPoints(scene);
  InferSymbols(scene);
  for (const auto& [id, note] : model.annotations) {
    scene.notes.push_back({note.anchor, note.text, ColourOf(note.colour)});
  }
  for (const auto& [id, axis] : model.axisSystems) {
    if (!axis.current) continue;
    const auto x = DirectionOf(axis.xAxis);
    const auto z = DirectionOf(axis.zAxis);
    if (x && z && !x->IsParallel(*z, 1e-6)) {
      scene.axis = SceneAxis{axis.name, gp_Pnt(axis.origin), *x, *z};
    }
  }
  return scene;
}

}  // namespace verolin
