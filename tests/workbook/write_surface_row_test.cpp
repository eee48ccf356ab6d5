/*
 * Checks how one shape-measurement point row is written. With design values off it fills eight
 * columns (point number, measured X, Y, Z and gosa, mark, point name, surface name); with them on,
 * the expected point takes columns 2 to 4 and the rest shift right, making eleven columns. Every
 * numeric cell gets its format before any value is set, and borders follow for each column. The
 * failure tests show the two rules chosen by the display update setting: without it the first
 * failed call ends the row with a HostError, with it failed cells stay empty and writing goes on.
 */
#include "workbook/write_surface_row.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

using Call = FakeSheetHost::CellCall;

class WriteSurfaceRowTest : public WorkbookTest {
 protected:
  // Row 21, point 7; the expected point differs from the measured one so that the design columns
  // can be told apart.
  WriteSurfaceRowTest() {
    ctx.resultRow = 21;
    point.pointNumber = 7;
    point.ptName = "PT7";
    point.measured = {10.5, -2.25, 3.125};
    point.gosa = 0.0123;
    point.mark = "○";
    point.minSurName = "面-3";
    point.expectedPoint = Vec3{10.0, -2.0, 3.0};
  }
  PointResult point;
};

TEST_F(WriteSurfaceRowTest, WithoutDesignValuesWritesEightColumnsInOrder) {
  ctx.settings.cKitaiti = kKitaitiOff;
  WriteSurfaceRow(ctx, sheet, point);

  // Point number text first, then all four formats, then all four numbers, then the three text
  // columns; borders for columns 1 to 8 come last.
  std::vector<Call> expected = {
      {"SetCellText", 21, 1},     {"SetNumberFormat", 21, 2}, {"SetNumberFormat", 21, 3},
      {"SetNumberFormat", 21, 4}, {"SetNumberFormat", 21, 5}, {"SetCellNumber", 21, 2},
      {"SetCellNumber", 21, 3},   {"SetCellNumber", 21, 4},   {"SetCellNumber", 21, 5},
      {"SetCellText", 21, 6},     {"SetCellText", 21, 7},     {"SetCellText", 21, 8}};
  const auto borders = BorderCalls(21, 8);
  expected.insert(expected.end(), borders.begin(), borders.end());
  EXPECT_EQ(sheet.cellCalls, expected);

  EXPECT_EQ(sheet.TextAt(21, 1), "0007");
  EXPECT_EQ(sheet.NumberAt(21, 2), 10.5);
  EXPECT_EQ(sheet.NumberAt(21, 3), -2.25);
  EXPECT_EQ(sheet.NumberAt(21, 4), 3.125);
  EXPECT_EQ(sheet.NumberAt(21, 5), 0.0123);
  EXPECT_EQ(sheet.TextAt(21, 6), "○");
  EXPECT_EQ(sheet.TextAt(21, 7), "PT7");
  EXPECT_EQ(sheet.TextAt(21, 8), "面-3");
  for (int c = 1; c <= 8; ++c) {
    SCOPED_TRACE(c);
    const bool numeric = c >= 2 && c <= 5;
    EXPECT_EQ(sheet.CellOf(21, c).format, numeric ? "0.000_ " : "");
    EXPECT_EQ(sheet.CellOf(21, c).borders, (std::map<int, int>{{7, 2}, {9, 2}, {10, 2}}));
  }
  EXPECT_EQ(sheet.cells.count({21, 9}), 0U);
}

TEST_F(WriteSurfaceRowTest, WithDesignValuesWritesTheExpectedPointFirst) {
  ctx.settings.cKitaiti = kKitaitiOn;
  WriteSurfaceRow(ctx, sheet, point);

  // The design point's format and number calls for columns 2 to 4 come before even the point
  // number text in column 1.
  std::vector<Call> expected = {
      {"SetNumberFormat", 21, 2}, {"SetNumberFormat", 21, 3}, {"SetNumberFormat", 21, 4},
      {"SetCellNumber", 21, 2},   {"SetCellNumber", 21, 3},   {"SetCellNumber", 21, 4},
      {"SetCellText", 21, 1},     {"SetNumberFormat", 21, 5}, {"SetNumberFormat", 21, 6},
      {"SetNumberFormat", 21, 7}, {"SetNumberFormat", 21, 8}, {"SetCellNumber", 21, 5},
      {"SetCellNumber", 21, 6},   {"SetCellNumber", 21, 7},   {"SetCellNumber", 21, 8},
      {"SetCellText", 21, 9},     {"SetCellText", 21, 10},    {"SetCellText", 21, 11}};
  const auto borders = BorderCalls(21, 11);
  expected.insert(expected.end(), borders.begin(), borders.end());
  EXPECT_EQ(sheet.cellCalls, expected);

  EXPECT_EQ(sheet.NumberAt(21, 2), 10.0);
  EXPECT_EQ(sheet.NumberAt(21, 3), -2.0);
  EXPECT_EQ(sheet.NumberAt(21, 4), 3.0);
  EXPECT_EQ(sheet.NumberAt(21, 5), 10.5);
  EXPECT_EQ(sheet.NumberAt(21, 7), 3.125);
  EXPECT_EQ(sheet.NumberAt(21, 8), 0.0123);
  EXPECT_EQ(sheet.TextAt(21, 9), "○");
  EXPECT_EQ(sheet.TextAt(21, 10), "PT7");
  EXPECT_EQ(sheet.TextAt(21, 11), "面-3");
  for (int c = 2; c <= 8; ++c) EXPECT_EQ(sheet.CellOf(21, c).format, "0.000_ ") << c;
}

TEST_F(WriteSurfaceRowTest, PointWithoutSurfaceLeavesTheDesignColumnsAlone) {
  ctx.settings.cKitaiti = kKitaitiOn;
  // Without an expected point, columns 2 to 4 get neither format nor value, while the 9999 gosa
  // and the empty surface name are still written.
  point.expectedPoint.reset();
  point.gosa = 9999.0;
  point.mark = "×";
  point.minSurName = "";
  WriteSurfaceRow(ctx, sheet, point);

  for (int c = 2; c <= 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.CellOf(21, c).value));
    EXPECT_EQ(sheet.CellOf(21, c).format, "");
    EXPECT_EQ(sheet.CellOf(21, c).borders.size(), 3U);  // the row's borders still run 1..11
  }
  EXPECT_EQ(sheet.NumberAt(21, 8), 9999.0);
  EXPECT_EQ(sheet.TextAt(21, 9), "×");
  EXPECT_EQ(std::get<std::string>(sheet.CellOf(21, 11).value), "");
}

TEST_F(WriteSurfaceRowTest, InchRunsShowFourDecimals) {
  ctx.unitFlag = 2;
  for (const char* kitaiti : {kKitaitiOff, kKitaitiOn}) {
    SCOPED_TRACE(kitaiti);
    sheet.cells.clear();
    ctx.settings.cKitaiti = kitaiti;
    WriteSurfaceRow(ctx, sheet, point);
    // Design values on gives seven numeric columns (2 to 8), off gives four (2 to 5).
    const int last = ctx.settings.designValues() ? 8 : 5;
    for (int c = 2; c <= last; ++c) EXPECT_EQ(sheet.CellOf(21, c).format, "0.0000_ ") << c;
  }
}

TEST_F(WriteSurfaceRowTest, WithoutDisplayUpdateTheFirstFailureStopsTheRow) {
  ctx.settings.cDispUpdate = kDispUpdateOff;
  sheet.failer.FailOn("SetCellNumber", 2);  // measured Y
  try {
    WriteSurfaceRow(ctx, sheet, point);
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "SetCellNumber failed");
  }
  EXPECT_EQ(sheet.NumberAt(21, 2), 10.5);
  EXPECT_EQ(sheet.cells.count({21, 4}), 1U);  // formatted before the failure
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.CellOf(21, 4).value));
  // No border call is attempted once the row has stopped, and the failing call itself stays the
  // last one recorded.
  EXPECT_EQ(sheet.failer.CountOf("SetBorderWeight"), 0);
  EXPECT_EQ(sheet.cellCalls.back(), (Call{"SetCellNumber", 21, 3}));
}

TEST_F(WriteSurfaceRowTest, WithDisplayUpdateFailuresLeaveGapsAndTheRowGoesOn) {
  ctx.settings.cDispUpdate = kDispUpdateOn;
  sheet.failer.FailOn("SetCellNumber", 2);
  // The fixture leaves design values off, so the row has eight columns and 8 × 3 = 24 border
  // calls; the first of them, the left border of column 1, fails.
  sheet.failer.FailOn("SetBorderWeight", 1);
  EXPECT_NO_THROW(WriteSurfaceRow(ctx, sheet, point));
  // Measured Y in column 3 is missing, but measured Z after it is still written.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sheet.CellOf(21, 3).value));
  EXPECT_EQ(sheet.NumberAt(21, 4), 3.125);
  EXPECT_EQ(sheet.TextAt(21, 8), "面-3");
  EXPECT_EQ(sheet.failer.CountOf("SetBorderWeight"), 24);
  EXPECT_EQ(sheet.CellOf(21, 1).borders, (std::map<int, int>{{9, 2}, {10, 2}}));
}

}  // namespace
}  // namespace verolin::testing
