#pragma once
// The two ways into the results window: after a run, and from a saved result model.

#include <string>

#include "run/app_state.h"
#include "run/run_report.h"
#include "run/run_settings.h"
#include "app/results_source.h"

class QWidget;

namespace verolin {

class ResultsWindow;

// Opens the results window of the run that has just ended, stopped or not, from what it left
// (AppState::lastRun).
ResultsWindow* ShowResultsOfRun(QWidget* owner, const ResultsSource& source,
                                const RunSettings& settings, const RunReport& run);

// Opens the results window of a saved result model. A file that cannot be shown gets a message
// box instead, and null is returned. lastResultFile: tResultFile of the last run, whose workbook
// is tried when the model's folder has none that names the model.
ResultsWindow* ShowResultsOfFile(QWidget* owner, const ResultsSource& source,
                                 const std::string& modelPath, const std::string& lastResultFile);

// Asks for a result model (.xbf, .step, .stp) and shows it as above.
void ChooseAndShowResults(QWidget* owner, const ResultsSource& source,
                          const std::string& lastResultFile);

}  // namespace verolin
