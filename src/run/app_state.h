#pragma once
// State of the program that outlives one run: file paths below the application folder, the
// annotation text settings, the cancel flag set by the progress dialog and the run guard.

#include <atomic>
#include <iosfwd>
#include <string>
#include <string_view>

#include "run/run_report.h"
#include "run/run_settings.h"

namespace verolin {

struct AppPaths {
  std::string appFolder;        // ends with '/'
  std::string parameterFile;    // verolinSet.dat
  std::string logFile;          // verolin.log
  std::string pointFolderFile;  // verolinPtFile.dat
  std::string modelFolderFile;  // verolinModelFile.dat
  std::string normalsFile;      // verolinNormals.dat: the normals setting of the settings menu
  std::string allFacesFile;     // verolinAllFaces.dat: the reference-surface setting of that menu
  std::string form1Template;    // excel/Verolin-Form1.xlsx
  std::string form2Template;    // excel/Verolin-Form2.xlsx
  std::string holeTemplate;     // excel/Verolin-Form-Hole.xlsx
};

// The fixed file names below appFolder ('/' is appended when missing).
AppPaths MakeAppPaths(std::string appFolder);

// Where the program keeps its files, given its surroundings.
struct FolderSurroundings {
  std::string verolinHome;    // $VEROLIN_HOME, empty when unset
  std::string executableDir;  // the folder of the running executable
  bool executableDirWritable = true;
  bool templatesBesideExecutable = true;  // executableDir/excel exists (the portable layout)
  bool installedTemplates = false;        // executableDir/../share/verolin/excel exists
  std::string xdgDataHome;                // $XDG_DATA_HOME, empty when unset
  std::string home;                       // $HOME
};

struct FolderChoice {
  std::string appFolder;
  std::string templateFolder;  // holds the workbook templates
};

// $VEROLIN_HOME when set; else the executable's folder, as long as the program is not installed
// (its folder is writable and holds the templates, or no installed templates are beside it); an
// installed program uses $XDG_DATA_HOME/verolin (~/.local/share/verolin) and the installed
// templates. The templates are below the application folder except in the installed case.
FolderChoice ChooseFolders(const FolderSurroundings& s);

// The surroundings of the running program.
FolderSurroundings CurrentSurroundings();

// The paths of the running program: the folders chosen for it, the application folder created
// when it does not exist yet.
AppPaths ResolveAppPaths();

// The application folder of the running program.
std::string ApplicationFolder();

inline constexpr const char* kCancelOn = "ON";

// A yes/no shared between the interface thread and the run's thread. Copies take the value.
class SharedFlag {
 public:
  SharedFlag() = default;
  SharedFlag(bool on) : on_(on) {}  // NOLINT: reads as the bool it stands for
  SharedFlag(const SharedFlag& other) : on_(other.on_.load()) {}
  SharedFlag& operator=(const SharedFlag& other) {
    on_.store(other.on_.load());
    return *this;
  }
  SharedFlag& operator=(bool on) {
    on_.store(on);
    return *this;
  }
  operator bool() const { return on_.load(); }  // NOLINT

 private:
  std::atomic<bool> on_{false};
};

// The cancel request: "ON" or empty, set by the interface (the progress dialog's Cancel button)
// and read by the run at its cancel points, possibly on another thread.
class CancelRequest {
 public:
  CancelRequest& operator=(std::string_view value) {
    on_ = value == kCancelOn;
    if (!on_) confirmed_ = false;
    return *this;
  }
  // A request whose answer is already Yes (the program was told to end): the run stops at its
  // next cancel point without asking. Only lock-free atomic stores, so a signal handler may call
  // it.
  void Confirm() {
    confirmed_ = true;
    on_ = true;
  }
  bool confirmed() const { return on_ && confirmed_; }
  void clear() {
    on_ = false;
    confirmed_ = false;
  }
  bool empty() const { return !on_; }
  std::string str() const { return on_ ? kCancelOn : ""; }
  // Without building the text: every point of a run asks.
  friend bool operator==(const CancelRequest& r, std::string_view value) {
    return value == (r.on_ ? std::string_view(kCancelOn) : std::string_view());
  }

 private:
  SharedFlag on_;
  SharedFlag confirmed_;
};
std::ostream& operator<<(std::ostream& out, const CancelRequest& r);

struct AppState {
  AppPaths paths;
  TextAttributes textAttributes;
  CancelRequest cancelRequest;  // "ON" when the user asked to cancel, else empty
  SharedFlag runInProgress;
  RunReport lastRun;  // written by the run before it ends
};

}  // namespace verolin
