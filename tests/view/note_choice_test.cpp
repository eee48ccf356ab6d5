/*
 * Checks how the results view pairs notes with rows and decides which notes to show. RowsOfNotes
 * links a note to a row whose result point lies at the note's anchor. When rows share a place, the
 * note's text picks the row by point name. ShownNotes keeps every note up to a limit; beyond it,
 * only notes of failing rows and of the chosen row are kept. Failing notes are capped too, ranked
 * by size of deviation.
 */
#include "view/note_choice.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

// Builds a row with only a name and a judgement. The zero deviation keeps ranking out of the tests
// that don't set it.
ResultRow Row(const std::string& name, JudgeClass judge) {
  ResultRow r;
  r.pointName = name;
  r.judgeClass = judge;
  r.deviation = 0.0;
  return r;
}

TEST(NoteChoiceTest, NotesBelongToTheRowWhosePointTheyStandAt) {
  ResultScene scene;
  // The points are indexed 0 to 3. Points 2 and 3 share the place (2,0,0), and point 0 belongs to
  // no row.
  scene.points = {{gp_Pnt(5, 0, 0), {}, 7, {}},
                  {gp_Pnt(1, 0, 0), {}, 5, {}},
                  {gp_Pnt(2, 0, 0), {}, 1, {}},
                  {gp_Pnt(2, 0, 0), {}, 5, {}}};
  scene.notes = {{gp_Pnt(2, 0, 0), "PT3", {}},
                 {gp_Pnt(1, 0, 0), "PT1", {}},
                 {gp_Pnt(2, 0, 0), "PT2", {}},
                 {gp_Pnt(5, 0, 0), "end", {}},
                 {gp_Pnt(1, 1e-3, 0), "near", {}}};
  // Rows 2 and 3 were measured at one place: each note goes to the row it names.
  const std::vector<ResultRow> rows = {Row("PT1", JudgeClass::pass), Row("PT2", JudgeClass::pass),
                                       Row("PT3", JudgeClass::over)};
  const std::vector<int> rowPoints = {1, 2, 3};
  // PT3 at (2,0,0) goes to row 2 and PT2 to row 1, even though both rows stand there. "end" sits
  // at point 0, which has no row, and "near" is 1e-3 off any point, so both give -1.
  EXPECT_EQ(RowsOfNotes(scene, rows, rowPoints), (std::vector<int>{2, 0, 1, -1, -1}));
}

// One case of ShownNotes: a label, the number of notes, the chosen row (-1 for none), whether all
// notes are asked for, and the expected visibility of notes 0 to 4.
struct ChoiceCase {
  const char* what;
  std::size_t notes;
  int chosen;
  bool all;
  std::vector<bool> shown;  // of the first five notes
};

TEST(NoteChoiceTest, PastTheLimitOnlyTheChosenAndFailingPointsKeepTheirNotes) {
  // Notes 0..4 of rows 0 (pass), 1 (over), 2 (pass), 3 (under), none; later notes of passed rows.
  const std::vector<ResultRow> rows = {Row("PT1", JudgeClass::pass), Row("PT2", JudgeClass::over),
                                       Row("PT3", JudgeClass::pass), Row("PT4", JudgeClass::under),
                                       Row("PT5", JudgeClass::pass)};
  // The limit here is 8. With 9 notes, notes 1 and 3 show because rows 1 and 3 fail, while note 4,
  // tied to no row, drops. A chosen row of 40 matches nothing and changes nothing.
  const ChoiceCase cases[] = {
      {"few notes: all", 6, -1, false, {true, true, true, true, true}},
      {"at the limit: all", 8, -1, false, {true, true, true, true, true}},
      {"past the limit: failing", 9, -1, false, {false, true, false, true, false}},
      {"past the limit: failing and chosen", 9, 2, false, {false, true, true, true, false}},
      {"chosen row that fails", 9, 1, false, {false, true, false, true, false}},
      {"all asked for", 9, -1, true, {true, true, true, true, true}},
      {"chosen row out of range", 9, 40, false, {false, true, false, true, false}},
  };
  for (const ChoiceCase& c : cases) {
    std::vector<int> noteRows = {0, 1, 2, 3, -1};
    while (noteRows.size() < c.notes) noteRows.push_back(4);
    const std::vector<bool> shown = ShownNotes(noteRows, rows, c.chosen, c.all, 8);
    ASSERT_EQ(shown.size(), c.notes) << c.what;
    EXPECT_EQ(std::vector<bool>(shown.begin(), shown.begin() + 5), c.shown) << c.what;
    for (std::size_t n = 5; n < c.notes; ++n) {
      // Row 4's extra notes behave like row 0's passing note unless row 4 itself is chosen.
      EXPECT_EQ(shown[n], c.shown[0] || c.chosen == 4) << c.what << " note " << n;
    }
  }
  EXPECT_EQ(kNoteLimit, 50u);
  // Without an explicit limit, kNoteLimit applies. Fifty notes of a passing row all show, and the
  // fifty-first hides them all.
  EXPECT_EQ(ShownNotes(std::vector<int>(51, 0), rows, -1, false), std::vector<bool>(51, false));
  EXPECT_EQ(ShownNotes(std::vector<int>(50, 0), rows, -1, false), std::vector<bool>(50, true));
}

TEST(NoteChoiceTest, PastTheLimitOfFailingNotesTheWorstKeepTheirs) {
  std::vector<ResultRow> rows = {Row("PT1", JudgeClass::over), Row("PT2", JudgeClass::under),
                                 Row("PT3", JudgeClass::over), Row("PT4", JudgeClass::pass),
                                 Row("PT5", JudgeClass::over)};
  rows[0].deviation = 0.3;
  rows[1].deviation = -0.5;
  rows[2].deviation = 0.2;
  rows[4].deviation = 9999.0;  // no surface
  // One note per row: of the four failing only two may show, the largest deviations; the chosen
  // row shows besides them.
  const std::vector<int> noteRows = {0, 1, 2, 3, 4};
  // With a limit of 2, the four failing rows are ranked by magnitude. 9999 and -0.5 beat 0.3 and
  // 0.2, so the sign of the deviation does not lower its rank.
  EXPECT_EQ(ShownNotes(noteRows, rows, -1, false, 2),
            (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(ShownNotes(noteRows, rows, 2, false, 2),
            (std::vector<bool>{false, true, true, false, true}));
  // With a limit of 3, row 0's 0.3 is kept too. Passing row 3 stays hidden, because its note is
  // past the limit only for failing rows.
  EXPECT_EQ(ShownNotes(noteRows, rows, -1, false, 3),
            (std::vector<bool>{true, true, false, false, true}));
  EXPECT_EQ(ShownNotes(noteRows, rows, -1, true, 2), std::vector<bool>(5, true));
}

}  // namespace
}  // namespace verolin
