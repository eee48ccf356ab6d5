/*
 * Matches scene notes to result rows by where each row's point lies. It then decides which notes
 * to show when there are too many: the chosen row's note and those of failing rows, largest
 * absolute deviation first, up to the limit.
 */
#include "view/note_choice.h"

#include <algorithm>
#include <cmath>

namespace verolin {
namespace {

// Two places within a millionth of a millimetre count as the same. The check compares squared
// distances.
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
      // The first row at the note's place is kept as a fallback. A row whose point name equals the
      // note text replaces it and ends the search.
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
  // With the default limit, 50 notes all show; the choosing starts at 51.
  if (showAll || noteRows.size() <= limit) return shown;
  std::vector<std::size_t> failing;
  for (std::size_t n = 0; n < noteRows.size(); ++n) {
    const int r = noteRows[n];
    const bool known = r >= 0 && r < static_cast<int>(rows.size());
    // The chosen row's note shows whatever its judgement. It stays shown even if its failing
    // deviation misses the cut below.
    shown[n] = known && r == chosenRow;
    if (known && rows[static_cast<std::size_t>(r)].judgeClass != JudgeClass::pass) {
      failing.push_back(n);
    }
  }
  // Hundreds of failing points are a heap too: the worst of them keep their notes.
  const auto worse = [&](std::size_t a, std::size_t b) {
    return std::abs(rows[static_cast<std::size_t>(noteRows[a])].deviation) >
           std::abs(rows[static_cast<std::size_t>(noteRows[b])].deviation);
  };
  // A stable sort keeps scene order among equal deviations, so ties are cut the same way every
  // time.
  std::stable_sort(failing.begin(), failing.end(), worse);
  if (failing.size() > limit) failing.resize(limit);
  for (const std::size_t n : failing) shown[n] = true;
  return shown;
}

}  // namespace verolin
