#include "model/set_shapes.h"

#include <map>
#include <optional>

#include "run/run_log.h"

namespace verolin {
namespace {

// Nested sets deeper than this are refused: a model file that nests sets in a cycle or without end
// must not exhaust the stack.
constexpr int kMaxDepth = 64;

bool Shown(CadHost& cad, const ModelObjects& m, ElementHandle element) {
  cad.SelectionClear(m.docSelection);
  cad.SelectionAdd(m.docSelection, element);
  return cad.GetShowState(cad.VisPropertiesOf(m.docSelection)) == 0;
}

void Walk(CadHost& cad, const ModelObjects& m, ShapesHandle shapes, int depth, SetShapes& out) {
  const int count = cad.ShapeCount(shapes);
  for (int i = 1; i <= count; ++i) {
    const ElementHandle shape = cad.ShapeAt(shapes, i);
    const std::optional<ShapesHandle> nested = cad.NestedShapes(shape);
    if (!nested) {
      out.shapes.push_back(shape);
      continue;
    }
    const std::string name = cad.NameOf(shape);
    if (depth >= kMaxDepth || !Shown(cad, m, shape)) {
      out.hiddenSubsets.push_back(name);
      continue;
    }
    out.shownSubsets.push_back(name);
    Walk(cad, m, *nested, depth + 1, out);
  }
}

std::string Positions(const std::vector<int>& positions) {
  std::string text;
  for (int p : positions) {
    if (!text.empty()) text += ", ";
    text += std::to_string(p) + " 番目";
  }
  return text;
}

}  // namespace

SetShapes ListSetShapes(CadHost& cad, const ModelObjects& model) {
  SetShapes out;
  Walk(cad, model, model.shapes, 0, out);
  return out;
}

void LogSubsets(RunLog& log, const SetShapes& shapes) {
  for (const std::string& name : shapes.shownSubsets) log.WriteLine("サブセット: " + name);
  for (const std::string& name : shapes.hiddenSubsets) {
    log.WriteLine("サブセット: " + name + " (非表示のため除外)");
  }
}

std::vector<bool> MarkSharedNames(RunLog& log, const std::vector<std::string>& names,
                                  const std::string& kind) {
  std::map<std::string, std::vector<int>> positions;
  for (std::size_t i = 0; i < names.size(); ++i) {
    positions[names[i]].push_back(static_cast<int>(i + 1));
  }
  std::vector<bool> shared(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<int>& at = positions[names[i]];
    if (at.size() < 2) continue;
    shared[i] = true;
    if (at.front() != static_cast<int>(i + 1)) continue;  // logged at its first position
    log.WriteLine("同名の" + kind + ": " + names[i] + " (" + Positions(at) + "の" + kind +
                  ")。それぞれを別の" + kind + "として照合します。");
  }
  return shared;
}

}  // namespace verolin
