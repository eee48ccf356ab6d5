#include "workbook/create_result_workbook.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "hosts/sheet_host.h"
#include "run/number_text.h"
#include "workbook/header_block.h"
#include "workbook/result_workbook_files.h"

namespace verolin {

WorkbookStart CreateResultWorkbook(RunContext& ctx, SheetHost& host) {
  const std::string path = ResultWorkbookPath(ctx.settings.tResultFile);
  if (host.IsSpreadsheetRunning(path)) {
    IgnoreHostFailure([&] { ctx.workbook.lockFile = host.SpreadsheetLockFile(path); });
    return WorkbookStart::SpreadsheetRunning;
  }

  const std::string templatePath = TemplatePathFor(ctx.settings, ctx.app.paths);
  const WorkbookHandle workbook = host.OpenWorkbook(templatePath);
  // The results sheet is the one the workbook opens at, whichever the template had.
  const SheetHandle sheet = host.WorksheetAt(workbook, 1);
  host.Activate(sheet);
  // Rows already below the header would stay among the results, or under them, as if measured.
  if (const int last = host.LastFilledRow(sheet); last >= kFirstResultRow) {
    throw HostError("テンプレートファイル(" + templatePath +
                        ")の1枚目のシートには、結果を書き込む" + std::to_string(kFirstResultRow) +
                        "行目以降に値があります(" + std::to_string(last) + "行目)。",
                    EBADMSG);
  }
  ctx.workbook.workbook = workbook;
  ctx.workbook.sheet = sheet;

  int row = kHeaderFirstRow;
  for (const std::string& text : HeaderTexts(ctx.settings, TodayIso())) {
    host.SetCellText(sheet, row++, kHeaderColumn, text);
  }

  // Saved once beside its name and removed again: the folder is shown to take the workbook before
  // any measuring, while an earlier result of the same name stays until this run has rows.
  const std::string trial = TrialWorkbookPath(path, std::to_string(::getpid()));
  host.SaveWorkbookAs(workbook, trial);
  std::remove(trial.c_str());
  ctx.workbook.path = path;
  return WorkbookStart::Created;
}

}  // namespace verolin
