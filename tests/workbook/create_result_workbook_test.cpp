/*
 * Checks how CreateResultWorkbook starts a run's result workbook against the WorkbookTest
 * fixture's `sheet`, which records each host call, every saved path and every written cell, and
 * can be told to fail a named operation. The function first asks whether a spreadsheet is already
 * running and stops there if so. Otherwise it picks a template by run kind and design-value
 * setting and opens its first sheet. It then checks that nothing stands from row 15 down, writes
 * the header into column C from row 5, and ends with a trial save beside the result name. Any
 * failure surfaces as HostError, and ctx.workbook.path stays empty.
 */
#include "workbook/create_result_workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "run/number_text.h"
#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

class CreateResultWorkbookTest : public WorkbookTest {
 protected:
  // Clears ctx.workbook so no workbook is open, and fills every text the header block reads.
  // cSyubetu and cKitaiti keep the fixture's values, which pick the first form template, as the
  // refusal test's expected message shows.
  CreateResultWorkbookTest() {
    ctx.workbook = {};
    ctx.settings.tResultFile = "/out/r1";
    ctx.settings.tKensa = "山田";
    ctx.settings.tPartsNo = "AB-123";
    ctx.settings.tLimitMin = "-0.1";
    ctx.settings.tLimitMax = "0.2";
    ctx.settings.tProbe = "1.5";
    ctx.settings.tPointFile = "/data/pts.csv";
    ctx.settings.tModelName = "/data/part.step";
    ctx.settings.tUpModelName = "/data/part-Verolin.step";
  }
};

TEST_F(CreateResultWorkbookTest, ChoosesTheTemplateOfTheRun) {
  struct Case {
    const char* name;
    const char* syubetu;
    const char* kitaiti;
    std::string expected;
  };
  // Shape measurement takes one of two forms depending on cKitaiti. Hole position has one template
  // of its own.
  const Case cases[] = {
      {"shape without design values", kShapeMeasurement, kKitaitiOff, app.paths.form1Template},
      {"shape with design values", kShapeMeasurement, kKitaitiOn, app.paths.form2Template},
      {"hole position", kHolePosition, kKitaitiOn, app.paths.holeTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.settings.cSyubetu = c.syubetu;
    ctx.settings.cKitaiti = c.kitaiti;
    // ASSERT stops the whole loop at the first case that does not report Created.
    ASSERT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
    EXPECT_EQ(sheet.openedTemplate, c.expected);
  }
}

// The name itself is written only once the run has rows: Step 1 saves under a trial name beside
// it, to show now that the folder takes the workbook.
TEST_F(CreateResultWorkbookTest, GoesToTheResultNamePlusXlsxAndTriesItsFolder) {
  struct Case {
    const char* name;
    const char* tResultFile;
    const char* expected;
  };
  // ".xlsx" is always appended without looking at the name's ending, so "/out/r1.xls" becomes
  // "/out/r1.xls.xlsx".
  const Case cases[] = {
      {"plain name", "/out/r1", "/out/r1.xlsx"},
      {"name already ending in .xlsx", "/out/r1.xlsx", "/out/r1.xlsx.xlsx"},
      {"name ending in .xls", "/out/r1.xls", "/out/r1.xls.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that ElementsAre sees only the single save of this case.
    sheet.savedAs.clear();
    ctx.settings.tResultFile = c.tResultFile;
    ASSERT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
    // Drops the five characters of "/out/", so for "/out/r1.xlsx" the trial path must start with
    // "/out/.r1.xlsx.trial-", a dot-prefixed file in the same folder.
    const std::string name = std::string(c.expected).substr(5);
    EXPECT_THAT(sheet.savedAs,
                ::testing::ElementsAre(::testing::StartsWith("/out/." + name + ".trial-")));
    // The final path is recorded in ctx.workbook.path even though the only file written so far is
    // the trial one.
    EXPECT_EQ(ctx.workbook.path, c.expected);
  }
}

// The template is checked before anything is written into it, and the trial save comes last.
TEST_F(CreateResultWorkbookTest, FillsTheFirstSheetOfTheTemplateAndOpensAtIt) {
  ASSERT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
  // Order expected: the running check, opening the template, taking and activating its sheet, and
  // reading the last filled row; then the eight shape-header cells (rows 5 to 12) and one save.
  std::vector<std::string> expected = {"IsSpreadsheetRunning", "OpenWorkbook", "WorksheetAt",
                                       "Activate", "LastFilledRow"};
  expected.insert(expected.end(), 8, "SetCellText");
  expected.push_back("SaveWorkbookAs");
  EXPECT_EQ(sheet.failer.calls(), expected);
  // Sheets are counted from 1, so 1U is the template's first sheet.
  EXPECT_THAT(sheet.activatedSheets, ::testing::ElementsAre(1U));
  EXPECT_EQ(ctx.workbook.workbook, WorkbookHandle{1});
  EXPECT_EQ(ctx.workbook.sheet, SheetHandle{1});
}

TEST_F(CreateResultWorkbookTest, HeldOpenWorkbookStartsNothing) {
  // Pretends a spreadsheet is already open. The run must stop after the check alone, with nothing
  // opened, written or saved.
  sheet.running = true;
  EXPECT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::SpreadsheetRunning);
  EXPECT_THAT(sheet.failer.calls(), ::testing::ElementsAre("IsSpreadsheetRunning"));
  EXPECT_TRUE(sheet.savedAs.empty());
  EXPECT_TRUE(sheet.cells.empty());
}

TEST_F(CreateResultWorkbookTest, ShapeHeaderFillsColumnCFromRowFive) {
  // The day is read before and after the call, so the check holds even if midnight falls in
  // between.
  const std::string before = TodayIso();
  ASSERT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
  const std::string after = TodayIso();
  EXPECT_THAT(sheet.TextAt(5, 3), ::testing::AnyOf("： " + before, "： " + after));
  EXPECT_EQ(sheet.TextAt(6, 3), "： 山田");
  // The tolerance is the minimum and the maximum joined by two spaces, "<==>", and two spaces.
  EXPECT_EQ(sheet.TextAt(8, 3), "： -0.1  <==>  0.2");
  EXPECT_EQ(sheet.TextAt(9, 3), "： 1.5");
  EXPECT_EQ(sheet.TextAt(12, 3), "： /data/part-Verolin.step");
  for (int row = 5; row <= 12; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(sheet.cells.count({row, 3}) == 1);
  }
  EXPECT_EQ(sheet.cells.size(), 8U);
}

TEST_F(CreateResultWorkbookTest, HoleHeaderWritesRowsFiveToElevenAndLeavesTwelve) {
  // Hole position drops the probe radius, so the point file moves up from row 10 to row 9 and
  // everything after it moves up one row.
  ctx.settings.cSyubetu = kHolePosition;
  ASSERT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
  EXPECT_EQ(sheet.TextAt(9, 3), "： /data/pts.csv");
  EXPECT_EQ(sheet.TextAt(10, 3), "： /data/part.step");
  EXPECT_EQ(sheet.TextAt(11, 3), "： /data/part-Verolin.step");
  EXPECT_EQ(sheet.cells.count({12, 3}), 0U);
  EXPECT_EQ(sheet.cells.size(), 7U);
}

// Rows of the template from row 15 on would stand among the results as if measured.
TEST_F(CreateResultWorkbookTest, RefusesATemplateWithAnythingWhereTheResultsGo) {
  struct Case {
    int templateFilledRow;
    bool refused;
  };
  // Boundaries: 0 (nothing filled) and 14 pass, while 15 is the first refused row; 400 checks that
  // a far row is reported by its own number.
  for (const Case c : {Case{0, false}, Case{14, false}, Case{15, true}, Case{400, true}}) {
    SCOPED_TRACE(c.templateFilledRow);
    // The same fixture serves all four cases, so the recorder, the cells and ctx.workbook are
    // reset each time.
    sheet.failer.Clear();
    sheet.savedAs.clear();
    sheet.cells.clear();
    ctx.workbook = {};
    sheet.templateFilledRow = c.templateFilledRow;
    if (!c.refused) {
      EXPECT_EQ(CreateResultWorkbook(ctx, sheet), WorkbookStart::Created);
      continue;
    }
    try {
      CreateResultWorkbook(ctx, sheet);
      // Reached only when nothing was thrown; the checks after the try block still run for the
      // case.
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.description(),
                "テンプレートファイル(" + app.paths.form1Template +
                    ")の1枚目のシートには、結果を書き込む15行目以降に値があります(" +
                    std::to_string(c.templateFilledRow) + "行目)。");
    }
    // A refused template leaves no save, no written cell and no result path behind.
    EXPECT_TRUE(sheet.savedAs.empty());
    EXPECT_TRUE(sheet.cells.empty());
    EXPECT_EQ(ctx.workbook.path, "");
  }
}

TEST_F(CreateResultWorkbookTest, AnyFailurePropagates) {
  // Each listed operation is made to fail in turn. The fixture's failure text "<operation> failed"
  // must reach the caller unchanged.
  for (const char* operation : {"OpenWorkbook", "WorksheetAt", "Activate", "LastFilledRow",
                                "SetCellText", "SaveWorkbookAs"}) {
    SCOPED_TRACE(operation);
    sheet.failer.Clear();
    ctx.workbook = {};
    sheet.failer.FailOn(operation);
    try {
      CreateResultWorkbook(ctx, sheet);
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.description(), std::string(operation) + " failed");
    }
    // Holds for every operation, even the trial save that comes last, so the result path is
    // recorded only after that save succeeds.
    EXPECT_EQ(ctx.workbook.path, "");
  }
}

}  // namespace
}  // namespace verolin::testing
