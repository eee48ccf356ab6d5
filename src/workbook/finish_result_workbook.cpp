#include "workbook/finish_result_workbook.h"

#include "hosts/ignore_host_failure.h"
#include "hosts/sheet_host.h"
#include "run/user_interface.h"

namespace verolin {
void SaveResultWorkbook(RunContext& ctx) {
  ctx.sheet.SaveWorkbook(ctx.workbook.workbook);
}

void ShowResultWorkbook(RunContext& ctx) {
  SheetHost& host = ctx.sheet;
  const WorkbookHandle workbook = ctx.workbook.workbook;
  IgnoreHostFailure([&] { host.SetWindowState(kWindowNormal); });
  IgnoreHostFailure([&] { host.SetScreenUpdating(true); });
  IgnoreHostFailure([&] { host.Activate(host.WorksheetAt(workbook, 2)); });
  IgnoreHostFailure([&] { host.Activate(host.WorksheetAt(workbook, 1)); });
  ctx.ui.ShowWorkbook(ctx.workbook.path);
}

}  // namespace verolin
