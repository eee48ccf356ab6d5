#include "workbook/result_workbook_files.h"

namespace verolin {

std::string ResultWorkbookPath(const std::string& tResultFile) {
  return tResultFile + ".xlsx";
}

std::string TemplatePathFor(const RunSettings& settings, const AppPaths& paths) {
  if (!settings.isShapeMeasurement()) return paths.holeTemplate;
  return settings.designValues() ? paths.form2Template : paths.form1Template;
}

}  // namespace verolin
