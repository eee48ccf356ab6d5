#pragma once
// Which notes the view shows. A few dozen notes label the part; thousands hide it under a heap of
// text. Past a limit only the notes of the chosen point and of the failing points stay, until
// the user asks for all of them.

#include <cstddef>
#include <vector>

#include "view/result_scene.h"
#include "view/result_sheet.h"

namespace verolin {

inline constexpr std::size_t kNoteLimit = 50;

// Per note of the scene, the row whose point (rowPoints, as PointsOfRows) carries it, or -1.
// Among rows at one place the row named by the note's text wins.
std::vector<int> RowsOfNotes(const ResultScene& scene, const std::vector<ResultRow>& rows,
                             const std::vector<int>& rowPoints);

// Per note, whether it shows: every note when there are no more than `limit` or all were asked
// for; else the notes of the row `chosenRow` (-1: none) and of rows not judged pass, of these at
// most `limit`: the ones of largest deviation (a point without a surface counts as 9999).
std::vector<bool> ShownNotes(const std::vector<int>& noteRows, const std::vector<ResultRow>& rows,
                             int chosenRow, bool showAll, std::size_t limit = kNoteLimit);

}  // namespace verolin
