#pragma once
// What one results window shows: the scene of the result model and the rows of the result
// workbook, each with the reason in Japanese when it could not be had.

#include <optional>
#include <string>
#include <vector>

#include "run/app_state.h"
#include "run/point_result.h"
#include "run/run_report.h"
#include "run/run_settings.h"
#include "view/result_scene.h"
#include "view/result_sheet.h"
#include "app/results_source.h"

namespace verolin {

struct ResultsData {
  std::string modelPath;
  std::optional<ResultScene> scene;
  std::string modelProblem;  // why there is no scene
  std::string workbookPath;
  std::optional<ResultSheet> sheet;
  std::string sheetProblem;    // why there are no rows
  std::vector<int> rowPoints;  // per row, its point in scene->points or -1
  // After a run: the settings it ran with and what it left (why it stopped, the probe centres it
  // named, its fit).
  std::optional<RunSettings> settings;
  RunReport run;
};

// After a run: the model this run opened as the engine still holds it (also after a stop), else
// the result model the run saved; the rows of the workbook the run saved. A model or workbook the
// run did not write or open is an earlier run's and never shown.
ResultsData ResultsOfRun(const ResultsSource& source, const RunSettings& settings,
                         const RunReport& run);

// A saved result model, with the rows of the workbook whose header names it: one in the model's
// folder, else `otherWorkbook` (the last run's) when it names it.
ResultsData ResultsOfModelFile(const ResultsSource& source, const std::string& modelPath,
                               const std::string& otherWorkbook);

// Reads and parses the workbook at path; throws std::exception.
ResultSheet ReadResultWorkbook(const ResultsSource& source, const std::string& path);

// The Japanese text for a model that cannot be shown, with the engine's reason below it.
std::string ModelProblemText(const std::string& path, SceneFailure failure,
                             const std::string& reason);

}  // namespace verolin
