#pragma once
// Step 8: the result workbook saved again and handed to the user.

#include "hosts/sheet_host.h"
#include "run/run_context.h"

namespace verolin {

// Saves the workbook under the name Step 1 chose (ctx.workbook.path), replacing any earlier file
// of that name. A HostError propagates.
void SaveResultWorkbook(RunContext& ctx, SheetHost& sheet);

// After a failed save: the workbook saved under the first spare name that takes it
// (SpareWorkbookPaths); ctx.workbook.path then names it. Returns that path; throws the last
// HostError when no place took it.
std::string SaveWorkbookElsewhere(RunContext& ctx, SheetHost& sheet);

// After the end dialog: the spreadsheet side back to a normal window with screen updating on,
// worksheet 2 and then worksheet 1 activated, then the workbook shown to the user
// (UserInterface::ShowWorkbook). Failures of the spreadsheet calls are skipped one by one (a
// template with one worksheet has no worksheet 2), so the user is always shown the workbook.
void ShowResultWorkbook(RunContext& ctx);

}  // namespace verolin
