#include "run/app_state.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace verolin {

AppPaths MakeAppPaths(std::string appFolder) {
  if (appFolder.empty() || appFolder.back() != '/') appFolder += '/';
  AppPaths p;
  p.appFolder = appFolder;
  p.parameterFile = appFolder + "verolinSet.dat";
  p.logFile = appFolder + "verolin.log";
  p.pointFolderFile = appFolder + "verolinPtFile.dat";
  p.modelFolderFile = appFolder + "verolinModelFile.dat";
  p.form1Template = appFolder + "excel/Verolin-Form1.xlsx";
  p.form2Template = appFolder + "excel/Verolin-Form2.xlsx";
  p.holeTemplate = appFolder + "excel/Verolin-Form-Hole.xlsx";
  return p;
}

std::ostream& operator<<(std::ostream& out, const CancelRequest& r) {
  return out << '"' << r.str() << '"';
}

std::string ApplicationFolder() {
  if (const char* home = std::getenv("VEROLIN_HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

}  // namespace verolin
