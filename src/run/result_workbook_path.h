#pragma once
// Where a run's result workbook goes; validation compares it with the other files of the run.

#include <string>

namespace verolin {

// tResultFile + ".xlsx", whatever tResultFile already ends with ("r1.xlsx" -> "r1.xlsx.xlsx").
inline std::string ResultWorkbookPath(const std::string& tResultFile) {
  return tResultFile + ".xlsx";
}

}  // namespace verolin
