/*
 * Walks the set's element tree depth first, gathering each non-set element as a pointer and
 * recording each nested set as taken or left out. ListSetShapes rethrows a stored read failure
 * before walking. MarkSharedNames flags names found more than once and logs each such name once,
 * with its 1-based positions.
 */
#include "model/set_shapes.h"

#include <map>

#include "run/run_log.h"

namespace verolin {
namespace {

void Walk(const std::vector<ReferenceElement>& elements, int depth, SetShapes& out) {
  for (const ReferenceElement& e : elements) {
    if (e.kind != ReferenceKind::set) {
      out.shapes.push_back(&e);
      continue;
    }
    // A nested set at depth kMaxNestedSetDepth or deeper, or a hidden one, is recorded as left out
    // and its members are never visited, so none of its shapes reach `shapes`.
    if (depth >= kMaxNestedSetDepth || !e.shown) {
      out.hiddenSubsets.push_back(e.name);
      continue;
    }
    out.shownSubsets.push_back(e.name);
    Walk(e.members, depth + 1, out);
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

SetShapes ListSetShapes(const ModelObjects& model) {
  if (model.setElementsFailure) throw model.setElementsFailure->AsError();
  SetShapes out;
  Walk(model.setElements, 0, out);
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
    // Positions are 1-based: names {A, B, A} map A to {1, 3} and B to {2}.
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
