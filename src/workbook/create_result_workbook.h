#pragma once
// Step 1: the result workbook from its template, with the header; its name is not written yet.

#include "hosts/sheet_host.h"
#include "run/run_context.h"
#include "run/run_steps.h"

namespace verolin {

// Refuses (SpreadsheetRunning, nothing started or written) when a spreadsheet application holds
// the result workbook open. Otherwise starts the spreadsheet side minimised and visible, opens
// the template that fits the run, takes worksheet 1 as the result sheet (a HostError naming the
// template when that sheet holds anything from row kFirstResultRow on, where the results go) and
// writes the header block in column C from row 5. With alerts off, the workbook is saved under a
// trial name beside tResultFile + ".xlsx" and that file removed again: the name itself is written
// only once the run has rows (Step 8, or a stop after the first row). ctx.workbook gets the
// workbook, the sheet and the path it goes to. Any HostError propagates.
WorkbookStart CreateResultWorkbook(RunContext& ctx, SheetHost& host);

}  // namespace verolin
