#pragma once
// Step 1: the result workbook from its template, with the header, saved under its name.

#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Refuses (SpreadsheetRunning, nothing started or written) when a spreadsheet application holds
// the result workbook open. Otherwise starts the spreadsheet side minimised and visible, opens
// the template that fits the run, takes worksheet 1 as the result sheet, writes the header block
// in column C from row 5 and saves the workbook as tResultFile + ".xlsx" with alerts off.
// ctx.workbook gets the workbook, the sheet and the saved path. Any HostError propagates.
WorkbookStart CreateResultWorkbook(RunContext& ctx);

}  // namespace verolin
