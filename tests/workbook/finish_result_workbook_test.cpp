#include "workbook/finish_result_workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

class FinishResultWorkbookTest : public WorkbookTest {};

TEST_F(FinishResultWorkbookTest, SaveSavesTheWorkbookInPlace) {
  SaveResultWorkbook(ctx);
  EXPECT_EQ(sheet.saveCount, 1);
  EXPECT_TRUE(sheet.savedAs.empty());
}

TEST_F(FinishResultWorkbookTest, SaveFailurePropagates) {
  sheet.failer.FailOn("SaveWorkbook");
  EXPECT_THROW(SaveResultWorkbook(ctx), HostError);
}

TEST_F(FinishResultWorkbookTest, ShowRestoresTheWindowActivatesSheetsTwoThenOneAndShows) {
  ShowResultWorkbook(ctx);
  EXPECT_THAT(sheet.failer.calls(),
              ::testing::ElementsAre("SetWindowState", "SetScreenUpdating", "WorksheetAt",
                                     "Activate", "WorksheetAt", "Activate"));
  EXPECT_EQ(sheet.windowState, kWindowNormal);
  EXPECT_THAT(sheet.activatedSheets, ::testing::ElementsAre(2U, 1U));
  EXPECT_THAT(ui.events, ::testing::ElementsAre("workbook:/out/r1.xlsx"));
}

TEST_F(FinishResultWorkbookTest, MissingSecondWorksheetStillShowsTheWorkbook) {
  sheet.failer.FailOn("WorksheetAt", 1);
  ShowResultWorkbook(ctx);
  EXPECT_THAT(sheet.activatedSheets, ::testing::ElementsAre(1U));
  EXPECT_THAT(ui.events, ::testing::ElementsAre("workbook:/out/r1.xlsx"));
}

TEST_F(FinishResultWorkbookTest, FailingWindowCallsDoNotHideTheWorkbook) {
  sheet.failer.FailOn("SetWindowState");
  sheet.failer.FailOn("SetScreenUpdating");
  sheet.failer.FailOn("Activate");
  ShowResultWorkbook(ctx);
  EXPECT_THAT(ui.events, ::testing::ElementsAre("workbook:/out/r1.xlsx"));
}

}  // namespace
}  // namespace verolin::testing
