/*
 * Checks the pass-count summary line: SummaryText builds the count and rate text, and
 * WriteSummaryRow writes it as the only cell, two rows below the current result row. The failure
 * tests show that a failing write stops the run only for shape measurement without display update;
 * in every other case it is logged and the run goes on.
 */
#include "workbook/write_summary_row.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "hosts/host_error.h"
#include "workbook_fixture.h"

namespace verolin::testing {
namespace {

TEST(SummaryText, CountAndRate) {
  struct Case {
    const char* name;
    int passCount;
    int ptCnt;
    const char* expected;
  };
  // The rate is passCount / ptCnt × 100 to one decimal, e.g. 12 / 14 = 85.71 gives 85.7; below 1
  // the leading zero is dropped (1 / 200 gives .5), and none passed uses its own spacing with no
  // decimal.
  const Case cases[] = {
      {"twelve of fourteen", 12, 14, "合格数  (率)   ：   12  (85.7 % )"},
      {"all forty", 40, 40, "合格数  (率)   ：   40  (100.0 % )"},
      {"one of two hundred", 1, 200, "合格数  (率)   ：   1  (.5 % )"},
      {"none passed", 0, 200, "合格数  (率)   ：   0   ( 0% )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SummaryText(c.passCount, c.ptCnt), c.expected);
  }
}

class WriteSummaryRowTest : public WorkbookTest {};

TEST_F(WriteSummaryRowTest, StandsOneEmptyRowBelowTheLastPoint) {
  ctx.points.ptCnt = 40;
  ctx.passCount = 40;
  ctx.resultRow = kFirstResultRow + 40;  // the loop leaves it after the last point (row 54)
  WriteSummaryRow(ctx, sheet);
  // resultRow 54 plus two, so one empty row separates the summary from the last point.
  EXPECT_EQ(sheet.TextAt(56, 1), "合格数  (率)   ：   40  (100.0 % )");
  EXPECT_EQ(sheet.cells.size(), 1U);
}

TEST_F(WriteSummaryRowTest, FailureRuleFollowsTheRows) {
  struct Case {
    const char* name;
    const char* syubetu;
    const char* dispUpdate;
    bool propagates;
  };
  const Case cases[] = {
      {"shape, display not updated", kShapeMeasurement, kDispUpdateOff, true},
      {"shape, display updated", kShapeMeasurement, kDispUpdateOn, false},
      {"hole, display not updated", kHolePosition, kDispUpdateOff, false},
      {"hole, display updated", kHolePosition, kDispUpdateOn, false},
  };
  // The summary then goes to row 19, as the logged message shows.
  ctx.resultRow = kFirstResultRow + 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.settings.cSyubetu = c.syubetu;
    ctx.settings.cDispUpdate = c.dispUpdate;
    sheet.failer.FailOn("SetCellText");
    const std::string logPath = ::testing::TempDir() + "verolin_summary_failure.log";
    // Each case expects only its own log entry, so reopening the log must start the file anew.
    log.Open(logPath);
    if (c.propagates) {
      EXPECT_THROW(WriteSummaryRow(ctx, sheet), HostError);
    } else {
      EXPECT_NO_THROW(WriteSummaryRow(ctx, sheet));
    }
    log.Close();
    std::ifstream in(logPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A failure that stops the run is reported by the run; only a tolerated one is logged here.
    EXPECT_EQ(text, c.propagates ? ""
                                 : "[WriteSummaryRow] row 19 error\r\n"
                                   "SetCellText failed\rErrCode : -2147467259\r\n");
  }
}

}  // namespace
}  // namespace verolin::testing
