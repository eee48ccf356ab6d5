#include "view/note_choice.h"

#include <algorithm>

namespace verolin {
namespace {

constexpr double kSamePlace = 1e-6;  // mm

}  // namespace

std::vector<int> RowsOfNotes(const ResultScene& scene, const std::vector<ResultRow>& rows,
                             const std::vector<int>& rowPoints) {
  std::vector<int> found(scene.notes.size(), -1);
  const std::size_t count = std::min(rows.size(), rowPoints.size());
  for (std::size_t n = 0; n < scene.notes.size(); ++n) {
    const SceneNote& note = scene.notes[n];
    for (std::size_t r = 0; r < count; ++r) {
      const int index = rowPoints[r];
      if (index < 0 || index >= static_cast<int>(scene.points.size())) continue;
      const gp_Pnt& at = scene.points[static_cast<std::size_t>(index)].at;
      if (at.SquareDistance(note.at) > kSamePlace * kSamePlace) continue;
      if (found[n] < 0) found[n] = static_cast<int>(r);
      if (rows[r].pointName == note.text) {
        found[n] = static_cast<int>(r);
        break;
      }
    }
  }
  return found;
}

std::vector<bool> ShownNotes(const std::vector<int>& noteRows, const std::vector<ResultRow>& rows,
                             int chosenRow, bool showAll, std::size_t limit) {
  std::vector<bool> shown(noteRows.size(), true);
  if (showAll || noteRows.size() <= limit) return shown;
  for (std::size_t n = 0; n < noteRows.size(); ++n) {
    const int r = noteRows[n];
    const bool known = r >= 0 && r < static_cast<int>(rows.size());
    shown[n] = known &&
               (r == chosenRow || rows[static_cast<std::size_t>(r)].judgeClass != JudgeClass::pass);
  }
  return shown;
}

}  // namespace verolin
