/*
 * Checks how one hole-position result row is written: eleven columns in a fixed call order (point
 * number as text, seven numbers that each get a format before any value is set, then mark, point
 * name and line name), followed by left, right and bottom borders on every column. The tests also
 * cover the 9999 shown for a point with no line, the four-decimal format of inch runs, and that
 * failing text and format calls never stop the row.
 */
#include "workbook/write_hole_row.h"

#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

using Call = FakeSheetHost::CellCall;

class WriteHoleRowTest : public WorkbookTest {
 protected:
  // Row 21 of a hole-position run: measured X, Y, Z go to columns 2 to 4, the deviations to 5 to 7
  // and gosa to 8.
  WriteHoleRowTest() {
    ctx.settings.cSyubetu = kHolePosition;
    ctx.resultRow = 21;
    row.pointNumber = 7;
    row.measured = {50.0, 20.5, -4.0};
    row.deviation = {0.03, -0.04, 0.0};
    row.gosa = 0.05;
    row.mark = "○";
    row.ptName = "PT7";
    row.lineName = "穴-2";
  }
  HoleRow row;
};

TEST_F(WriteHoleRowTest, WritesElevenColumnsInOrder) {
  WriteHoleRow(ctx, sheet, row);

  std::vector<Call> expected = {{"SetCellText", 21, 1}};
  for (int c = 2; c <= 8; ++c) expected.push_back({"SetNumberFormat", 21, c});
  for (int c = 2; c <= 8; ++c) expected.push_back({"SetCellNumber", 21, c});
  for (int c = 9; c <= 11; ++c) expected.push_back({"SetCellText", 21, c});
  const auto borders = BorderCalls(21, 11);
  expected.insert(expected.end(), borders.begin(), borders.end());
  EXPECT_EQ(sheet.cellCalls, expected);

  // Point number 7 is padded to four digits, and column 1 is text with no number format.
  EXPECT_EQ(sheet.TextAt(21, 1), "0007");
  const double numbers[] = {50.0, 20.5, -4.0, 0.03, -0.04, 0.0, 0.05};
  for (int c = 2; c <= 8; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(sheet.NumberAt(21, c), numbers[c - 2]);
    EXPECT_EQ(sheet.CellOf(21, c).format, "0.000_ ");
  }
  EXPECT_EQ(sheet.TextAt(21, 9), "○");
  EXPECT_EQ(sheet.TextAt(21, 10), "PT7");
  EXPECT_EQ(sheet.TextAt(21, 11), "穴-2");
  EXPECT_EQ(sheet.CellOf(21, 1).format, "");
  EXPECT_EQ(sheet.CellOf(21, 11).borders, (std::map<int, int>{{7, 2}, {9, 2}, {10, 2}}));
}

TEST_F(WriteHoleRowTest, PointWithoutLineShowsTheSentinel) {
  HoleRow none;
  none.pointNumber = 3;
  none.measured = {1.0, 2.0, 3.0};
  none.mark = "×";
  none.ptName = "PT3";
  // Deviation and gosa are left unset here, yet columns 5 to 8 read 9999, and the missing line
  // name still writes an empty string rather than leaving column 11 blank.
  WriteHoleRow(ctx, sheet, none);
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(sheet.NumberAt(21, c), 9999.0) << c;
  EXPECT_EQ(sheet.TextAt(21, 9), "×");
  EXPECT_EQ(std::get<std::string>(sheet.CellOf(21, 11).value), "");
}

TEST_F(WriteHoleRowTest, InchRunsShowFourDecimals) {
  ctx.unitFlag = 2;
  WriteHoleRow(ctx, sheet, row);
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(sheet.CellOf(21, c).format, "0.0000_ ") << c;
}

TEST_F(WriteHoleRowTest, FailuresAreIgnoredWhateverTheDisplaySetting) {
  for (const char* dispUpdate : {kDispUpdateOff, kDispUpdateOn}) {
    SCOPED_TRACE(dispUpdate);
    // Cells and failures are reset so that the second display setting starts from an empty sheet.
    sheet.cells.clear();
    sheet.failer.Clear();
    ctx.settings.cDispUpdate = dispUpdate;
    sheet.failer.FailOn("SetCellText");
    sheet.failer.FailOn("SetNumberFormat");
    EXPECT_NO_THROW(WriteHoleRow(ctx, sheet, row));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.CellOf(21, 1).value));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.CellOf(21, 11).value));
    // With SetCellText and SetNumberFormat failing, the numbers still land unformatted and every
    // border is still drawn.
    EXPECT_EQ(sheet.NumberAt(21, 8), 0.05);
    EXPECT_EQ(sheet.CellOf(21, 8).format, "");
    EXPECT_EQ(sheet.CellOf(21, 11).borders.size(), 3U);
  }
}

}  // namespace
}  // namespace verolin::testing
