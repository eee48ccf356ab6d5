/*
 * These tests check A1-style cell names both ways: row and column to a name, a name back to row
 * and column, and ranges with corners put in order.
 */
#include "hosts/xlsx/cell_reference.h"

#include <gtest/gtest.h>

namespace verolin::xlsx {
namespace {

// Columns are letters counted base 26 with no zero digit: 27 is AA, 702 is ZZ and 703 is AAA;
// XFD1048576 is the largest cell accepted.
TEST(CellName, LettersThenRow) {
  struct Case {
    int row;
    int column;
    const char* expected;
  };
  for (const Case& c :
       {Case{15, 1, "A15"}, Case{1, 26, "Z1"}, Case{2, 27, "AA2"}, Case{3, 702, "ZZ3"},
        Case{4, 703, "AAA4"}, Case{1048576, 16384, "XFD1048576"}}) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CellName(c.row, c.column), c.expected);
    const auto parsed = ParseCellName(c.expected);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->row, c.row);
    EXPECT_EQ(parsed->column, c.column);
  }
}

// Row 0, letters after digits, column XFE and row 1048577 are refused, while $ markers are
// allowed.
TEST(ParseCellName, RefusesWhatIsNotACell) {
  for (const char* bad : {"", "A", "15", "A0", "1A", "A1B", "XFE1", "A1048577", "A-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseCellName(bad));
  }
  EXPECT_TRUE(ParseCellName("$B$15"));
}

// D5:B2 comes out as first (2, 2) and last (5, 4); a name without a colon is a single-cell range.
TEST(ParseCellRange, NormalisesCorners) {
  const auto range = ParseCellRange("D5:B2");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first.row, 2);
  EXPECT_EQ(range->first.column, 2);
  EXPECT_EQ(range->last.row, 5);
  EXPECT_EQ(range->last.column, 4);
  EXPECT_TRUE(ParseCellRange("C3")->IsSingleCell());
  EXPECT_FALSE(ParseCellRange("C3:"));
}

}  // namespace
}  // namespace verolin::xlsx
