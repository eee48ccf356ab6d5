#pragma once
// Which template a run starts from and where its result workbook goes.

#include <string>

#include "run/app_state.h"
#include "run/run_settings.h"

namespace verolin {

// tResultFile + ".xlsx", whatever tResultFile already ends with ("r1.xlsx" -> "r1.xlsx.xlsx").
std::string ResultWorkbookPath(const std::string& tResultFile);

// Hole position: the hole template; shape measurement: Form2 with design values, else Form1.
std::string TemplatePathFor(const RunSettings& settings, const AppPaths& paths);

}  // namespace verolin
