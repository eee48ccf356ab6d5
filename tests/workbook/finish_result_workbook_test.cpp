/*
 * Checks the steps that finish the result workbook: saving under ctx.workbook.path, building the
 * two spare names, falling back to the first spare that can be saved, and handing the saved file
 * to the user through the fixture's UI recorder.
 */
#include "workbook/finish_result_workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "workbook/result_workbook_files.h"
#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

class FinishResultWorkbookTest : public WorkbookTest {};

TEST_F(FinishResultWorkbookTest, SaveWritesTheWorkbookUnderItsName) {
  ctx.workbook.path = "/out/r1.xlsx";
  SaveResultWorkbook(ctx, sheet);
  EXPECT_THAT(sheet.savedAs, ::testing::ElementsAre("/out/r1.xlsx"));
}

TEST_F(FinishResultWorkbookTest, SaveFailurePropagates) {
  sheet.failer.FailOn("SaveWorkbookAs");
  EXPECT_THROW(SaveResultWorkbook(ctx, sheet), HostError);
}

TEST(SpareWorkbookPaths, BesideTheResultThenInTheApplicationFolder) {
  // ".unsaved-<stamp>" goes in before the last ".xlsx". The first spare sits beside the result,
  // the second in the application folder, and "/" is added only when the folder lacks it, as
  // "/app" shows.
  EXPECT_EQ(SpareWorkbookPaths("/out/r1.xlsx", "/opt/verolin/", "20261213-120501"),
            (std::vector<std::string>{"/out/r1.unsaved-20261213-120501.xlsx",
                                      "/opt/verolin/r1.unsaved-20261213-120501.xlsx"}));
  // Only the final ".xlsx" is replaced. A name with no folder keeps no folder in its first spare.
  EXPECT_EQ(SpareWorkbookPaths("r1.xlsx.xlsx", "/app", "1"),
            (std::vector<std::string>{"r1.xlsx.unsaved-1.xlsx", "/app/r1.xlsx.unsaved-1.xlsx"}));
}

TEST_F(FinishResultWorkbookTest, SaveElsewhereTakesTheFirstPlaceThatWorks) {
  ctx.workbook.path = "/out/r1.xlsx";
  app.paths.appFolder = "/app/";
  // The save beside the result fails and the one in "/app/" succeeds. savedAs lists only the save
  // that worked, and ctx.workbook.path moves to it.
  sheet.failer.FailOn("SaveWorkbookAs", 1);
  const std::string kept = SaveWorkbookElsewhere(ctx, sheet);
  EXPECT_THAT(kept, ::testing::StartsWith("/app/r1.unsaved-"));
  EXPECT_EQ(ctx.workbook.path, kept);
  ASSERT_EQ(sheet.savedAs.size(), 1U);
  EXPECT_EQ(sheet.savedAs[0], kept);

  // With every save failing, the HostError reaches the caller and ctx.workbook.path keeps its old
  // value.
  sheet.failer.FailOn("SaveWorkbookAs");
  ctx.workbook.path = "/out/r1.xlsx";
  EXPECT_THROW(SaveWorkbookElsewhere(ctx, sheet), HostError);
  EXPECT_EQ(ctx.workbook.path, "/out/r1.xlsx");
}

// The saved file is handed to the user as it is: nothing is asked of the workbook engine.
TEST_F(FinishResultWorkbookTest, ShowHandsTheSavedWorkbookToTheUser) {
  ShowResultWorkbook(ctx);
  EXPECT_TRUE(sheet.failer.calls().empty());
  // The path shown is the fixture's own ctx.workbook.path, since this test never sets one.
  EXPECT_THAT(ui.events, ::testing::ElementsAre("workbook:/out/r1.xlsx"));
}

}  // namespace
}  // namespace verolin::testing
