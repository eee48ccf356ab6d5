#pragma once
// Spreadsheet applications mark a workbook they hold open with a lock file beside it:
// LibreOffice ".~lock.NAME#", Microsoft Office "~$NAME".

#include <string>

namespace verolin::xlsx {

// Whether either lock file exists beside the workbook at `path` (the workbook itself need not
// exist). An unreadable folder counts as no lock: saving there reports the real error.
bool HasSpreadsheetLockFile(const std::string& path);

// The lock file found beside the workbook, or "" when there is none.
std::string SpreadsheetLockFile(const std::string& path);

}  // namespace verolin::xlsx
