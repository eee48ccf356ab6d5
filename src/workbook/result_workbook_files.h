#pragma once
// Which template a run starts from and where its result workbook goes.

#include <string>
#include <vector>

#include "run/app_state.h"
#include "run/result_workbook_path.h"
#include "run/run_settings.h"

namespace verolin {

// Where the rows go when the workbook cannot be saved under its name: beside it as
// NAME.unsaved-<stamp>.xlsx, else the same name in the application folder.
std::vector<std::string> SpareWorkbookPaths(const std::string& workbookPath,
                                            const std::string& appFolder, const std::string& stamp);

// The trial save of Step 1: a hidden name beside the workbook, told apart by `tag`.
std::string TrialWorkbookPath(const std::string& workbookPath, const std::string& tag);

// Hole position: the hole template; shape measurement: Form2 with design values, else Form1.
std::string TemplatePathFor(const RunSettings& settings, const AppPaths& paths);

}  // namespace verolin
