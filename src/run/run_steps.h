#pragma once
// The steps of a run that other modules carry out. The pipeline owns their order, the progress,
// the cancel points and the end path; a step owns its own messages. A HostError (or any other
// exception) escaping a step stops the run with an "Error" message box. Each step comes bound to
// the engines it uses (app/engines.h): the context it is given holds none.

#include <functional>

#include "run/run_context.h"

namespace verolin {

enum class StepResult {
  Continue,  // go on with the next step
  EndRun,    // a stop (its message already shown) or a confirmed cancel: take the end path
};

enum class WorkbookStart {
  Created,             // workbook made from its template, header written, saved under its name
  SpreadsheetRunning,  // the result workbook is held open by a spreadsheet application
};

struct RunSteps {
  // Step 1: make the result workbook. Throws on any failure.
  std::function<WorkbookStart(RunContext&)> createResultWorkbook;
  // Step 3: attach to the CAD application; reports nothing.
  std::function<void(RunContext&)> attachCad;
  // Step 4: open and check the model, working frame, unit, coordinate-system change. Adds 2 to
  // ctx.progress (and shows it) as soon as the model is open.
  std::function<StepResult(RunContext&)> openInspectionModel;
  // Step 5.
  std::function<StepResult(RunContext&)> gatherSurfaces;
  std::function<StepResult(RunContext&)> gatherLines;
  // Step 6.
  std::function<StepResult(RunContext&)> surfaceBestFit;
  std::function<StepResult(RunContext&)> lineBestFit;
  // Step 7.
  std::function<StepResult(RunContext&)> matchSurfacePoints;
  std::function<StepResult(RunContext&)> matchHolePoints;
  // After the loop of either kind.
  std::function<void(RunContext&)> writeSummary;
  // Step 8; the save throws on failure, the others' failures are ignored by the pipeline.
  std::function<void(RunContext&)> saveResultModel;
  std::function<void(RunContext&)> closeResultModel;
  std::function<void(RunContext&)> saveResultWorkbook;
  // When that save failed: saves the workbook under a spare name (same folder, else the
  // application folder), points ctx.workbook.path there and returns it. Throws on failure.
  std::function<std::string(RunContext&)> saveWorkbookElsewhere;
  std::function<void(RunContext&)> showResultWorkbook;
};

}  // namespace verolin
