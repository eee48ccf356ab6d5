#include "view/result_scene.h"

#include <gp_Vec.hxx>

#include <map>

#include "hosts/occt/engine_error.h"
#include "model/result_annotation.h"

namespace verolin {
namespace {

constexpr double kSamePoint = 1e-6;  // mm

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

bool IsJudgementColour(const std::optional<occt::Rgb>& c) {
  if (!c) return false;
  for (const Rgb& p : pointColorTable) {
    if (c->r == p.red && c->g == p.green && c->b == p.blue) return true;
  }
  return false;
}

std::optional<gp_Dir> DirectionOf(const gp_XYZ& v) {
  if (v.Modulus() < 1e-12) return std::nullopt;
  return gp_Dir(v);
}

bool IsLineEnd(const ResultScene& scene, const gp_Pnt& p) {
  for (const SceneLine& l : scene.lines) {
    if (l.to.Distance(p) < kSamePoint) return true;
  }
  return false;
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

ResultScene SceneOf(const occt::Model& model) {
  if (occt::FindElementByName(model, "Verolin") == 0) {
    occt::Fail("The model has no geometrical set \"Verolin\"", occt::kErrorNotFound);
  }
  ResultScene scene;
  model.elements.ForEach([&](std::uint64_t, const occt::ElementRecord& e) {
    if (e.isAssembly || e.state != occt::UpdateState::kComputed || !ShownWithParents(model, e)) {
      return;
    }
    const occt::ElementGeometry& g = e.geometry;
    switch (g.type) {
      case occt::GeometryType::kPoint:
        scene.points.push_back({g.point, e.colour, e.pointSymbol, e.name});
        break;
      case occt::GeometryType::kLine:
        if (g.length > 0.0) {
          const gp_Pnt to = g.point.Translated(gp_Vec(g.direction) * g.length);
          scene.lines.push_back({g.point, to, e.colour, e.lineWidth});
          break;
        }
        [[fallthrough]];
      default:
        if (!g.shape.IsNull()) scene.shapes.push_back({g.shape, e.colour});
        break;
    }
  });
  NotesFromPoints(scene);
  InferSymbols(scene);
  for (const auto& [id, note] : model.annotations) {
    scene.notes.push_back({note.anchor, note.text, note.colour});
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

std::vector<int> PointsOfRows(const ResultScene& scene, const std::vector<ResultRow>& rows) {
  // Points in a judgement colour, less the ends of lines, whose colours may be the same.
  std::vector<int> candidates;
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    const ScenePoint& p = scene.points[i];
    if (!IsJudgementColour(p.colour)) continue;
    if (!IsLineEnd(scene, p.at)) candidates.push_back(static_cast<int>(i));
  }
  std::map<std::string, gp_Pnt> anchors;
  for (const SceneNote& n : scene.notes) anchors.emplace(n.text, n.at);

  std::vector<int> found(rows.size(), -1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto anchor = anchors.find(rows[r].pointName);
    if (anchor != anchors.end()) {
      for (int c : candidates) {
        if (scene.points[static_cast<std::size_t>(c)].at.Distance(anchor->second) < kSamePoint) {
          found[r] = c;
          break;
        }
      }
    } else if (r < candidates.size()) {
      found[r] = candidates[r];
    }
  }
  return found;
}

}  // namespace verolin
