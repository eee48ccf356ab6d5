#pragma once
// The state of one run, created when validation passes and dropped when the run ends.

#include <optional>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "hosts/handles.h"
#include "hosts/reference_model.h"
#include "run/app_state.h"
#include "run/fit_report.h"
#include "run/point_result.h"
#include "run/run_settings.h"

namespace verolin {

class UserInterface;
class RunLog;

// CAD objects opened by the model connection.
struct ModelObjects {
  DocumentHandle modelDoc;
  PartHandle part;
  GeometricSetHandle geomSet;    // the set "Verolin"
  AnnotationSetHandle annotSet;  // only with display update on
  ViewHandle annotView;          // only with display update on
  // The set's elements as the model was opened with them, for Step 5; or why they could not be
  // read (Step 5 stops the run with it).
  std::vector<ReferenceElement> setElements;
  std::optional<ModelFailure> setElementsFailure;
};

// One gathered reference surface of a shape-measurement run. The element itself is kept: two
// elements may share a name, so a surface is never looked up again by its name.
struct ReferenceSurface {
  std::string name;
  ElementHandle element;
  // +1 its normals point out of the material, -1 into it, 0 unknown (ReferenceElement).
  int materialSide = 0;
  bool sharedName = false;  // another gathered surface bears this name
};

// One gathered reference line of a hole-position run, as the model gave it.
struct ReferenceLine {
  std::string name;
  Vec3 origin;     // millimetres, not converted
  Vec3 direction;  // as returned, unit length
  ElementHandle element;
  bool sharedName = false;  // another gathered line bears this name
};

struct WorkbookObjects {
  WorkbookHandle workbook;
  SheetHandle sheet;
  std::string path;      // where the workbook goes (tResultFile + ".xlsx"), or was kept instead
  std::string lockFile;  // when a spreadsheet application holds it open: its lock file
  bool created = false;  // made in Step 1: from then on the run's rows must be kept
  bool saved = false;    // the file at path holds this run's workbook
};

inline constexpr int kFirstResultRow = 15;

struct RunContext {
  RunContext(UserInterface& userInterface, RunLog& runLog, AppState& appState)
      : ui(userInterface), log(runLog), app(appState) {}

  RunSettings settings;
  // The note settings as they were when the run started: the window keeps its own and may
  // change them while the run goes on.
  TextAttributes textAttributes;
  MeasuredPoints points;
  AxisFrame workingFrame;
  int unitFlag = 1;        // 1 millimetre, 2 inch
  double unitScale = 1.0;  // 1.0 or 25.4
  ModelObjects model;
  std::vector<ReferenceSurface> surfaces;  // surCnt = size()
  std::vector<ReferenceLine> lines;        // lineCnt = size()
  WorkbookObjects workbook;
  int resultRow = kFirstResultRow;
  int passCount = 0;
  float progress = 0.0F;
  bool resultNotSaved = false;            // the result model or the workbook could not be written
  bool modelSaved = false;                // the result model was written under tUpModelName
  int deviationLinesLeftOut = 0;          // asked for, but their end point could not be made
  std::vector<SideFinding> sideFindings;  // shape measurement: probe centres the run names
  std::optional<FitReport> fit;           // filled by the automatic axis correction

  UserInterface& ui;
  RunLog& log;
  AppState& app;
};

}  // namespace verolin
