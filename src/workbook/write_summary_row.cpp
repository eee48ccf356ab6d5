/*
 * Builds the pass count and rate text and writes it one row below the last result row, taking the
 * failure rule from the run's settings; a failure tolerated there is reported to the run log by a
 * listener that lives only for this call.
 */
#include "workbook/write_summary_row.h"

#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "run/run_log.h"
#include "workbook/number_text.h"
#include "workbook/row_cells.h"

namespace verolin {

std::string SummaryText(int passCount, int ptCnt) {
  // A count of zero or less takes this fixed text and never reaches the division.
  if (passCount <= 0) return "合格数  (率)   ：   0   ( 0% )";
  // For example 12 passes of 14 points gives 85.714..., which RateText turns into the rate shown.
  const auto rate = static_cast<float>(static_cast<double>(passCount) / ptCnt * 100.0);
  return "合格数  (率)   ：  " + (" " + std::to_string(passCount)) + "  (" + RateText(rate) +
         " % )";
}

void WriteSummaryRow(RunContext& ctx, SheetHost& sheet) {
  // Only shape measurement without display update lets a failure propagate.
  const bool ignoreFailures = !ctx.settings.isShapeMeasurement() || ctx.settings.displayUpdate();
  // A tolerated failure leaves the workbook without its summary: the log says so.
  const IgnoredFailureListener listener([&](const HostError& e) {
    // The row logged is resultRow + 1, the summary's own row.
    ctx.log.WriteLine("[WriteSummaryRow] row " + std::to_string(ctx.resultRow + 1) + " error");
    ctx.log.WriteLine(e.description() + "\r" + "ErrCode : " + std::to_string(e.code()));
  });
  const RowCells cells{sheet, ctx.workbook.sheet, ctx.resultRow + 1, ignoreFailures};
  cells.Text(1, SummaryText(ctx.passCount, ctx.points.ptCnt));
}

}  // namespace verolin
