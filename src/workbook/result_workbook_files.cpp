/*
 * Derives paths around the result workbook: the spare save targets, a hidden trial name beside it,
 * and the template for the measurement kind.
 */
#include "workbook/result_workbook_files.h"

namespace verolin {

std::vector<std::string> SpareWorkbookPaths(const std::string& workbookPath,
                                            const std::string& appFolder,
                                            const std::string& stamp) {
  const std::size_t slash = workbookPath.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string{} : workbookPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? workbookPath : workbookPath.substr(slash + 1);
  const std::string extension = ".xlsx";
  if (name.size() >= extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
    name.resize(name.size() - extension.size());
  }
  // Example: /r/out.xlsx with stamp S gives /r/out.unsaved-S.xlsx; a name without .xlsx gets the
  // extension added.
  const std::string spare = name + ".unsaved-" + stamp + extension;
  std::vector<std::string> paths{folder + spare};
  // The app-folder path comes second and is joined with exactly one slash; an empty appFolder
  // leaves one path.
  if (!appFolder.empty()) {
    paths.push_back(appFolder + (appFolder.back() == '/' ? "" : "/") + spare);
  }
  return paths;
}

std::string TrialWorkbookPath(const std::string& workbookPath, const std::string& tag) {
  const std::size_t slash = workbookPath.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  // Example: /r/out.xlsx with tag 42 gives /r/.out.xlsx.trial-42, a dot-prefixed name in the same
  // folder.
  return workbookPath.substr(0, nameAt) + "." + workbookPath.substr(nameAt) + ".trial-" + tag;
}

std::string TemplatePathFor(const RunSettings& settings, const AppPaths& paths) {
  // Hole position uses its own template; shape measurement takes form2 when design values are
  // used, else form1.
  if (!settings.isShapeMeasurement()) return paths.holeTemplate;
  return settings.designValues() ? paths.form2Template : paths.form1Template;
}

}  // namespace verolin
