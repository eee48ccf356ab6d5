// verolin-cli: the console front end for scripted and batch runs.

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/engines.h"
#include "cli/cli_options.h"
#include "cli/console_ui.h"
#include "cli/exit_status.h"
#include "cli/result_picture.h"
#include "run/parameter_file.h"
#include "run/run_inspection.h"
#include "run/setting_flag.h"
#include "run/validate_run_settings.h"

int main(int argc, char** argv) {
  using namespace verolin;
  // Set before the try block, so every later write, the picture and report included, meets a
  // failed write instead of the signal.
  ConsoleUi::IgnoreFileSizeLimitSignal();
  try {
    AppState app;
    ConsoleUi ui(app);
    const CliParseResult parsed =
        ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
      // ForConsole turns the carriage return into a new line, so the --help hint stands on its own
      // line under the parse error.
      ui.ShowMessage("Input Error", parsed.error + "\r--help で使い方を表示します。",
                     MessageButtons::Ok, MessageIcon::None);
      return kExitInputError;
    }
    // Help and version count only on a command line that parsed; each prints to standard output
    // and exits 0 before any file is read.
    if (parsed.options.help) {
      std::cout << CliUsage();
      return kExitCompleted;
    }
    if (parsed.options.version) {
      std::cout << CliVersion();
      return kExitCompleted;
    }

    app.paths = ResolveAppPaths();
    RunSettings settings;
    std::string refusal;
    // The parameter file comes first, then the flag files or their options, then the command-line
    // settings, which therefore override the file; a refusal from the file is only a warning and
    // the run goes on.
    ApplyParameterValues(ReadParameterFile(app.paths.parameterFile, &refusal), settings,
                         app.textAttributes);
    if (!refusal.empty()) {
      ui.ShowMessage("Verolin", refusal, MessageButtons::Ok, MessageIcon::Warning);
    }
    // Any --outside value other than "normal", such as "unknown", gives false; only an empty value
    // reads the stored flag.
    settings.normalsOutward = parsed.options.outside.empty()
                                  ? ReadSettingFlag(app.paths.normalsFile)
                                  : parsed.options.outside == "normal";
    settings.allFacesReference = parsed.options.reference.empty()
                                     ? ReadSettingFlag(app.paths.allFacesFile)
                                     : parsed.options.reference == "all-faces";
    // Applied in command-line order, so a later value for the same control wins; the first refused
    // one ends with status 2 before any validation.
    for (const auto& [name, value] : parsed.options.settings) {
      if (const std::string error = ApplyCliSetting(name, value, settings, app.textAttributes);
          !error.empty()) {
        ui.ShowMessage("Input Error", error, MessageButtons::Ok, MessageIcon::None);
        return kExitInputError;
      }
    }

    if (!ValidateRunSettings(settings, app.paths, ui)) return kExitInputError;

    // Installed only once the input is accepted; until here Ctrl-C keeps its default action and
    // ends the program.
    ui.InstallSignalHandlers();
    Engines engines = MakeEngines({parsed.options.lengthUnit});
    RunLog log;
    const RunOutcome outcome =
        RunInspection(settings, app.textAttributes, app, ui, log, DefaultRunSteps(engines));
    const RunReport& report = app.lastRun;
    if (report.fit) std::cout << FitReportText(*report.fit, report.unitFlag == 2 ? 4 : 3);
    if (!report.sideFindings.empty()) {
      std::cerr << "[Verolin] " << SideFindingCounts(report.sideFindings)
                << " (点番号は照合ログにあります)" << std::endl;
    }
    // Non-zero only after SIGTERM or SIGHUP; a stop from Ctrl-C or a stop message prints nothing
    // here.
    if (outcome == RunOutcome::Stopped && ConsoleUi::EndSignal() != 0) {
      std::cerr << "[Verolin] 終了要求 ("
                << (ConsoleUi::EndSignal() == SIGHUP ? "SIGHUP" : "SIGTERM")
                << ") を受けたため処理を中断しました。" << std::endl;
    }
    // A stopped run still gets its picture; only Refused and Busy skip it. A failed picture exits
    // 1 at once, so no report is attempted.
    if (!parsed.options.picture.empty() && outcome != RunOutcome::Refused &&
        outcome != RunOutcome::Busy) {
      const std::string problem = WriteResultPicture(
          settings, app.lastRun, *engines.cad, parsed.options.picture, parsed.options.colourMap);
      if (!problem.empty()) {
        std::cerr << "[Picture] " << problem << std::endl;
        return kExitStopped;
      }
    }
    if (!parsed.options.report.empty() && outcome != RunOutcome::Refused &&
        outcome != RunOutcome::Busy) {
      const std::string problem = WriteResultReport(
          settings, app.lastRun, *engines.cad, parsed.options.report, parsed.options.colourMap);
      if (!problem.empty()) {
        std::cerr << "[Report] " << problem << std::endl;
        return kExitStopped;
      }
    }
    switch (outcome) {
      case RunOutcome::Completed:
        return kExitCompleted;
      case RunOutcome::CompletedUnsaved:
        return kExitResultNotSaved;
      case RunOutcome::Busy:
        return kExitBusy;
      // Every other outcome, Refused among them, exits with status 1.
      default:
        return kExitStopped;
    }
  } catch (const std::exception& e) {
    std::cerr << "[Error] " << e.what() << std::endl;
    return kExitStopped;
  }
}
