/*
 * Works out where the program keeps its files. CurrentSurroundings reads the environment and the
 * executable's folder. ChooseFolders picks the application and template folders from those facts
 * alone. MakeAppPaths derives the fixed file names. ResolveAppPaths runs all three, creates the
 * application folder and replaces the template paths with ones in the chosen template folder.
 */
#include "run/app_state.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace verolin {

AppPaths MakeAppPaths(std::string appFolder) {
  // The slash is appended only when missing, so "a" and "a/" both yield "a/verolinSet.dat".
  if (appFolder.empty() || appFolder.back() != '/') appFolder += '/';
  AppPaths p;
  p.appFolder = appFolder;
  p.parameterFile = appFolder + "verolinSet.dat";
  p.logFile = appFolder + "verolin.log";
  p.pointFolderFile = appFolder + "verolinPtFile.dat";
  p.modelFolderFile = appFolder + "verolinModelFile.dat";
  p.normalsFile = appFolder + "verolinNormals.dat";
  p.allFacesFile = appFolder + "verolinAllFaces.dat";
  p.form1Template = appFolder + "excel/Verolin-Form1.xlsx";
  p.form2Template = appFolder + "excel/Verolin-Form2.xlsx";
  p.holeTemplate = appFolder + "excel/Verolin-Form-Hole.xlsx";
  return p;
}

std::ostream& operator<<(std::ostream& out, const CancelRequest& r) {
  return out << '"' << r.str() << '"';
}

FolderChoice ChooseFolders(const FolderSurroundings& s) {
  if (!s.verolinHome.empty()) return {s.verolinHome, s.verolinHome + "/excel"};
  // Installed means a read-only executable folder, or installed templates with none beside the
  // executable; for example, a writable folder holding excel/ stays portable even when installed
  // templates also exist.
  const bool installed =
      !s.executableDirWritable || (s.installedTemplates && !s.templatesBesideExecutable);
  if (!installed) return {s.executableDir, s.executableDir + "/excel"};
  const std::string data = !s.xdgDataHome.empty() ? s.xdgDataHome : s.home + "/.local/share";
  const std::string templates = s.installedTemplates ? s.executableDir + "/../share/verolin/excel"
                                                     : s.executableDir + "/excel";
  return {data + "/verolin", templates};
}

FolderSurroundings CurrentSurroundings() {
  namespace fs = std::filesystem;
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v != nullptr ? v : "");
  };
  FolderSurroundings s;
  s.verolinHome = env("VEROLIN_HOME");
  s.xdgDataHome = env("XDG_DATA_HOME");
  s.home = env("HOME");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the current working folder is used as the executable's
  // folder.
  s.executableDir = ec ? fs::current_path(ec).string() : exe.parent_path().string();
  s.executableDirWritable = ::access(s.executableDir.c_str(), W_OK) == 0;
  // The same error_code is reused; a failed check simply reads as false.
  s.templatesBesideExecutable = fs::is_directory(s.executableDir + "/excel", ec);
  s.installedTemplates = fs::is_directory(s.executableDir + "/../share/verolin/excel", ec);
  return s;
}

AppPaths ResolveAppPaths() {
  const FolderChoice choice = ChooseFolders(CurrentSurroundings());
  std::error_code ec;
  // Errors go into ec and are not checked; the paths are returned regardless.
  std::filesystem::create_directories(choice.appFolder, ec);
  AppPaths p = MakeAppPaths(choice.appFolder);
  const std::string templates = choice.templateFolder + "/";
  p.form1Template = templates + "Verolin-Form1.xlsx";
  p.form2Template = templates + "Verolin-Form2.xlsx";
  p.holeTemplate = templates + "Verolin-Form-Hole.xlsx";
  return p;
}

std::string ApplicationFolder() {
  return ChooseFolders(CurrentSurroundings()).appFolder;
}

}  // namespace verolin
