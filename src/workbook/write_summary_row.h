#pragma once
// The summary line below the result rows: number and rate of passed points.

#include <string>

#include "hosts/sheet_host.h"
#include "run/run_context.h"

namespace verolin {

// "合格数  (率)   ：   12  (85.7 % )" (count with a leading blank, rate passCount / ptCnt * 100
// as "###.0"), or "合格数  (率)   ：   0   ( 0% )" when no point passed.
std::string SummaryText(int passCount, int ptCnt);

// Writes SummaryText into column 1 of row ctx.resultRow + 1, leaving one empty row after the
// last result row. Failures follow the rows' rule: in shape measurement ignored when the display
// is updated, else propagated; in hole position always ignored. An ignored failure is written to
// the run log.
void WriteSummaryRow(RunContext& ctx, SheetHost& sheet);

}  // namespace verolin
