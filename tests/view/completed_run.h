#pragma once
// The run a results-window suite looks at: made once for the whole suite, in its own application
// folder, with engines that keep the result model open.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/engines.h"
#include "fakes/scripted_ui.h"
#include "run/app_state.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/validate_run_settings.h"

namespace verolin::testing {

// A fresh application folder with the workbook templates and an empty "out" folder.
inline AppPaths FreshAppFolder(const std::filesystem::path& home) {
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "out");
  std::filesystem::copy(VEROLIN_TEMPLATE_DIR, home / "excel",
                        std::filesystem::copy_options::recursive);
  return MakeAppPaths(home.string());
}

// The settings validated and run to completion; null (and a failure) when either does not
// happen. The caller owns the engines.
inline Engines* CompletedRun(RunSettings& settings, AppState& app, const EngineOptions& options) {
  ScriptedUi ui;
  if (!ValidateRunSettings(settings, app.paths, ui)) {
    ADD_FAILURE() << "the settings were refused";
    return nullptr;
  }
  auto* engines = new Engines(MakeEngines(options));
  RunLog log;
  if (RunInspection(settings, app.textAttributes, app, ui, log, DefaultRunSteps(*engines)) !=
      RunOutcome::Completed) {
    ADD_FAILURE() << "the run did not complete";
  }
  return engines;
}

}  // namespace verolin::testing
