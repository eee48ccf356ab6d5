#include "workbook/finish_result_workbook.h"

#include "hosts/host_error.h"
#include "hosts/sheet_host.h"
#include "run/user_interface.h"

namespace verolin {
namespace {

template <class Call>
void Skipping(Call&& call) {
  try {
    call();
  } catch (const HostError&) {
  }
}

}  // namespace

void SaveResultWorkbook(RunContext& ctx) {
  ctx.sheet.SaveWorkbook(ctx.workbook.workbook);
}

void ShowResultWorkbook(RunContext& ctx) {
  SheetHost& host = ctx.sheet;
  const WorkbookHandle workbook = ctx.workbook.workbook;
  Skipping([&] { host.SetWindowState(kWindowNormal); });
  Skipping([&] { host.SetScreenUpdating(true); });
  Skipping([&] { host.Activate(host.WorksheetAt(workbook, 2)); });
  Skipping([&] { host.Activate(host.WorksheetAt(workbook, 1)); });
  ctx.ui.ShowWorkbook(ctx.workbook.path);
}

}  // namespace verolin
