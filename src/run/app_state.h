#pragma once
// State of the program that outlives one run: file paths below the application folder, the
// annotation text settings, the cancel flag set by the progress dialog and the run guard.

#include <string>

#include "run/run_settings.h"

namespace verolin {

struct AppPaths {
  std::string appFolder;        // ends with '/'
  std::string parameterFile;    // verolinSet.dat
  std::string logFile;          // verolin.log
  std::string pointFolderFile;  // verolinPtFile.dat
  std::string modelFolderFile;  // verolinModelFile.dat
  std::string form1Template;    // excel/Verolin-Form1.xlsx
  std::string form2Template;    // excel/Verolin-Form2.xlsx
  std::string holeTemplate;     // excel/Verolin-Form-Hole.xlsx
};

// The fixed file names below appFolder ('/' is appended when missing).
AppPaths MakeAppPaths(std::string appFolder);

// The application folder: $VEROLIN_HOME when set, else the folder of the running executable.
std::string ApplicationFolder();

inline constexpr const char* kCancelOn = "ON";

struct AppState {
  AppPaths paths;
  TextAttributes textAttributes;
  std::string cancelRequest;  // "ON" when the user asked to cancel, else empty
  bool runInProgress = false;
};

}  // namespace verolin
