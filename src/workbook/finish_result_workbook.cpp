/*
 * Saves the result workbook at the path chosen earlier, or, if that fails, at the first spare
 * stamped path that takes it, and passes the final path to the user interface to show.
 */
#include "workbook/finish_result_workbook.h"

#include <ctime>
#include <optional>

#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "hosts/sheet_host.h"
#include "run/user_interface.h"
#include "workbook/result_workbook_files.h"

namespace verolin {
void SaveResultWorkbook(RunContext& ctx, SheetHost& sheet) {
  sheet.SaveWorkbookAs(ctx.workbook.workbook, ctx.workbook.path);
}

std::string SaveWorkbookElsewhere(RunContext& ctx, SheetHost& sheet) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  // The stamp is local date digits, a dash, then hour, minute and second digits, so two attempts
  // in different seconds get different spare names.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::optional<HostError> last;
  // The paths are tried in order and the first that saves becomes ctx.workbook.path, so the later
  // steps use it; only the last failure is kept.
  for (const std::string& path :
       SpareWorkbookPaths(ctx.workbook.path, ctx.app.paths.appFolder, stamp)) {
    try {
      sheet.SaveWorkbookAs(ctx.workbook.workbook, path);
      ctx.workbook.path = path;
      return path;
    } catch (const HostError& e) {
      last = e;
    }
  }
  throw last.value_or(HostError("no place to save the workbook", 0));
}

void ShowResultWorkbook(RunContext& ctx) {
  ctx.ui.ShowWorkbook(ctx.workbook.path);
}

}  // namespace verolin
