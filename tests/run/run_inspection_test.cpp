/*
 * Tests the inspection run pipeline by replacing every step with a lambda that records its name,
 * so the pipeline's own behaviour is what gets checked: the step order, progress texts and values,
 * cancel questions, stop messages, the log and parameter file, and what lastRun reports. Each test
 * gets a fresh temporary folder holding a three-point file and settings that point into it.
 * Table-driven tests call TearDown and SetUp for every case, reset ui_ and called_, apply the
 * case's arrange function, and then call Run. Run passes the fixture's settings, app state,
 * scripted UI, a new RunLog and the step table to RunInspection.
 */
#include "run/run_inspection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/fake_cad_host.h"
#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "hosts/host_error.h"
#include "run/progress.h"
#include "run/run_lock.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;
using testing::FakeCadHost;
using testing::FakeSheetHost;
using testing::ScriptedUi;

// Reads in binary mode so the "\r\n" line ends written by the log and parameter file stay intact
// for the checks.
std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Drives the pipeline with steps that only record themselves, so that the pipeline's own order,
// progress, cancel points, stop rules and end path are what is tested.
class RunInspectionTest : public ::testing::Test {
 public:
  // The folder is named after the process id so that separate test processes do not share files.
  // Every member a table case can change is reset here, because table tests call SetUp again on
  // the same fixture object; ui_ and called_ are cleared by those callers instead.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("verolin-run-" + std::to_string(::getpid()));
    settings_ = RunSettings{};
    app_ = AppState{};
    results_.clear();
    workbookStart_ = WorkbookStart::Created;
    saveFails_ = false;
    fs::create_directories(dir_);
    // The derived paths put the log, parameter file and lock inside dir_, so TearDown removes them
    // all.
    app_.paths = MakeAppPaths(dir_.string());
    pointFile_ = (dir_ / "points.csv").string();
    // Three lines of three comma-separated values give ptCnt 3, which the matching step checks.
    std::ofstream(pointFile_) << "1,2,3\n4,5,6\n7,8,9\n";
    // This name later appears as the OperatorName entry of the parameter file.
    settings_.tKensa = "検査者";
    settings_.tPointFile = pointFile_;
    settings_.tResultFile = (dir_ / "result").string();
    settings_.tUpModelName = (dir_ / "out.step").string();

    // Gives the workbook the result name plus ".xlsx" and returns workbookStart_, so a case can
    // make the step report a running spreadsheet instead.
    steps_.createResultWorkbook = [this](RunContext& ctx) {
      called_.push_back("workbook");
      ctx.workbook.path = settings_.tResultFile + ".xlsx";
      return workbookStart_;
    };
    steps_.attachCad = [this](RunContext&) { called_.push_back("attach"); };
    steps_.openInspectionModel = [this](RunContext& ctx) {
      called_.push_back("open");
      // Adds 2 to the shared progress and shows it, the way a real open step would, so the
      // completed run's expected progress values include this step's share.
      ctx.progress += 2;
      ShowProgressValue(ctx);
      return StepResult::Continue;
    };
    steps_.gatherSurfaces = Recorder("surfaces");
    steps_.gatherLines = Recorder("lines");
    steps_.surfaceBestFit = Recorder("surfaceFit");
    steps_.lineBestFit = Recorder("lineFit");
    steps_.matchSurfacePoints = [this](RunContext& ctx) {
      called_.push_back("matchSurfaces");
      // Matching must start at kFirstResultRow and see the three points from the file, which
      // proves the point file was read and the row counter set before this step.
      EXPECT_EQ(ctx.resultRow, kFirstResultRow);
      EXPECT_EQ(ctx.points.ptCnt, 3);
      return StepResult::Continue;
    };
    steps_.matchHolePoints = Recorder("matchHoles");
    steps_.writeSummary = [this](RunContext&) { called_.push_back("summary"); };
    steps_.saveResultModel = [this](RunContext&) {
      called_.push_back("saveModel");
      // With saveFails_ set, the model save throws HostError code 28, which drives the
      // completed-but-unsaved path.
      if (saveFails_) throw HostError("disk full", 28);
    };
    steps_.closeResultModel = [this](RunContext&) { called_.push_back("closeModel"); };
    steps_.saveResultWorkbook = [this](RunContext&) { called_.push_back("saveWorkbook"); };
    steps_.showResultWorkbook = [this](RunContext&) { called_.push_back("showWorkbook"); };
  }
  // Removes the whole run folder, including the log, the parameter file and any output.
  void TearDown() override { fs::remove_all(dir_); }

 protected:
  // The returned step records its name and returns the result scripted for that name in results_,
  // or Continue when none is set.
  std::function<StepResult(RunContext&)> Recorder(const std::string& name) {
    return [this, name](RunContext&) {
      called_.push_back(name);
      return results_.count(name) ? results_[name] : StepResult::Continue;
    };
  }

  // Uses a fresh RunLog on each call so that no log state carries over between runs.
  RunOutcome Run() {
    RunLog log;
    return RunInspection(settings_, app_.textAttributes, app_, ui_, log, steps_);
  }

  // Reads the log file whole and splits it, so callers can count lines and test the START/END
  // prefixes.
  std::vector<std::string> LogLines() { return SplitLines(ReadAll(app_.paths.logFile)); }

  // Formats each shown message as "[title] text", so a table can compare title and body as one
  // string.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages) texts.push_back("[" + m.title + "] " + m.text);
    return texts;
  }

 public:
  // These members are public so that the arrange lambdas, which receive a RunInspectionTest&, can
  // change them.
  fs::path dir_;
  std::string pointFile_;
  AppState app_;
  RunSettings settings_;
  RunSteps steps_;
  FakeCadHost cad_;
  FakeSheetHost sheet_;
  ScriptedUi ui_;
  // Names of the steps in the order they were called.
  std::vector<std::string> called_;
  // Per-step results used by Recorder steps; a name with no entry continues.
  std::map<std::string, StepResult> results_;
  // The value the default workbook step returns.
  WorkbookStart workbookStart_ = WorkbookStart::Created;
  // Read by the default model-save step.
  bool saveFails_ = false;
};

// The default settings are a surface run with display update and best fit off. So no fit step
// runs, closeModel follows saveModel, and the Step 6 text never appears.
TEST_F(RunInspectionTest, CompletedShapeRunWalksEveryStep) {
  EXPECT_EQ(Run(), RunOutcome::Completed);
  // The rows reach the disk before the model is written.
  EXPECT_EQ(called_, (std::vector<std::string>{"workbook", "attach", "open", "surfaces",
                                               "matchSurfaces", "summary", "saveWorkbook",
                                               "saveModel", "closeModel", "showWorkbook"}));
  EXPECT_EQ(ui_.progressTexts,
            (std::vector<std::string>{"[ Step 1 ]  照合結果Excel作成",
                                      "[ Step 2 ]  点群ファイル読み込み", "[ Step 3 ]  モデル接続",
                                      "[ Step 4 ]  モデルOPEN", "[ Step 5 ]  サーフェス取得",
                                      "[ Step 7 ]  照合中", "[ Step 8 ]  照合結果モデル保存"}));
  EXPECT_EQ(ui_.progressValues, (std::vector<float>{2, 4, 6, 8, 10, 100}));
  EXPECT_TRUE(ui_.messages.empty());
  // The progress dialog goes before the end dialog; the workbook is shown after it.
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"show", "unload", "end", "unload"}));
  const auto log = LogLines();
  ASSERT_EQ(log.size(), 2u);
  // rfind with position 0 works as a starts-with check: it is 0 only when the line begins with the
  // prefix.
  EXPECT_EQ(log[0].rfind("START TIME:", 0), 0u);
  EXPECT_EQ(log[1].rfind("END TIME:", 0), 0u);
  // The parameter file uses CRLF line ends, and the operator name from tKensa follows the padded
  // key.
  EXPECT_NE(ReadAll(app_.paths.parameterFile).find("OperatorName            検査者\r\n"),
            std::string::npos);
  // The in-progress flag must be cleared once the run returns.
  EXPECT_FALSE(app_.runInProgress);
}

// With display update on, closeModel is absent so the model stays open. Best fit adds surfaceFit
// before matching, and its Step 6 text is the sixth progress text (index 5).
TEST_F(RunInspectionTest, DisplayUpdateKeepsTheModelOpenAndBestFitRunsBeforeMatching) {
  settings_.cDispUpdate = kDispUpdateOn;
  settings_.cBestfit = kBestfitOn;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(called_, (std::vector<std::string>{"workbook", "attach", "open", "surfaces",
                                               "surfaceFit", "matchSurfaces", "summary",
                                               "saveWorkbook", "saveModel", "showWorkbook"}));
  EXPECT_EQ(ui_.progressTexts[5], "[ Step 6 ]  軸自動補正");
}

// A hole run gathers lines and fits them. Its progress shows the matching text before the
// axis-correction text, even though lineFit is called before matchHoles.
TEST_F(RunInspectionTest, HoleRunShowsStepSevenBeforeStepSix) {
  settings_.cSyubetu = kHolePosition;
  settings_.cBestfit = kBestfitOn;
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(called_, (std::vector<std::string>{"workbook", "attach", "open", "lines", "lineFit",
                                               "matchHoles", "summary", "saveWorkbook", "saveModel",
                                               "closeModel", "showWorkbook"}));
  // Skips the four texts for Steps 1 to 4, which every run shows.
  const std::vector<std::string> tail(ui_.progressTexts.begin() + 4, ui_.progressTexts.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"[ Step 5 ]  直線取得", "[ Step 7 ]  照合中",
                                      "[ Step 6 ]  軸自動補正", "[ Step 8 ]  照合結果モデル保存"}));
}

// Every case must end as Stopped with a two-line log ending in END TIME, the progress dialog
// hidden, and no end dialog; each case differs only in its messages and in how far the steps got.
TEST_F(RunInspectionTest, StopsWithTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(RunInspectionTest&)> arrange;
    std::vector<std::string> messages;
    std::vector<std::string> called;
  } cases[] = {
      {"spreadsheet running",
       [](RunInspectionTest& t) { t.workbookStart_ = WorkbookStart::SpreadsheetRunning; },
       {"[ptSet] Excelを終了してから実行して下さい。"},
       {"workbook"}},
      {"workbook fails",
       [](RunInspectionTest& t) {
         // The replacement records nothing, so the expected call list is empty even though the
         // workbook step ran.
         t.steps_.createResultWorkbook = [](RunContext&) -> WorkbookStart {
           throw HostError("template unreadable", 5);
         };
       },
       {"[Error] 照合結果ファイル作成エラー。 template unreadable\rErrCode : 5"},
       {}},
      {"parameter file fails",
       [](RunInspectionTest& t) {
         // A parameter file in a missing folder fails with code 2. The empty call list shows the
         // parameter file is written before the workbook step.
         t.app_.paths.parameterFile = (t.dir_ / "missing" / "verolinSet.dat").string();
       },
       {"[Error] 実行パラメータファイル作成エラー。 No such file or directory\rErrCode : 2"},
       {}},
      {"point file missing",
       [](RunInspectionTest& t) { t.settings_.tPointFile = (t.dir_ / "none.csv").string(); },
       {"[Verolin] No such file or directory: " + (dir_ / "none.csv").string() + "\rErrCode : 2",
        "[ptSet] 点群ファイル読み込み時にエラーが発生しました。処理を中断しました。"},
       {"workbook"}},
      {"no point",
       [](RunInspectionTest& t) { std::ofstream(t.pointFile_) << "\r\n  \r\n"; },
       {"[ptSet] 点群座標がありません。処理を中断しました。"},
       {"workbook"}},
      {"model step stops",
       [](RunInspectionTest& t) { t.results_["surfaces"] = StepResult::EndRun; },
       {},
       {"workbook", "attach", "open", "surfaces"}},
      {"unnamed host failure",
       [](RunInspectionTest& t) {
         // A HostError that no step handles becomes the generic processing-error message with the
         // host's text and code appended.
         t.steps_.matchSurfacePoints = [](RunContext&) -> StepResult {
           throw HostError("projection engine lost", 42);
         };
       },
       {"[Error] 処理中にエラーが発生しました。処理を中断しました。 projection engine "
        "lost\rErrCode : 42"},
       {"workbook", "attach", "open", "surfaces"}},
      {"step not in this build",
       [](RunInspectionTest& t) {
         // A hole run whose line step is null stops with code 0 after open: the pipeline checks
         // that a step is present instead of calling it.
         t.settings_.cSyubetu = kHolePosition;
         t.steps_.gatherLines = nullptr;
       },
       {"[Error] 処理中にエラーが発生しました。処理を中断しました。 "
        "直線取得はこの版では使用できません。\rErrCode : 0"},
       {"workbook", "attach", "open"}},
  };
  // The in-loop TearDown/SetUp gives each case a new folder and fresh settings; ui_ and called_
  // are reset by hand because SetUp leaves them alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui_ = ScriptedUi{};
    called_.clear();
    c.arrange(*this);
    EXPECT_EQ(Run(), RunOutcome::Stopped);
    EXPECT_EQ(MessageTexts(), c.messages);
    EXPECT_EQ(called_, c.called);
    const auto log = LogLines();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("END TIME:", 0), 0u);
    EXPECT_FALSE(ui_.progressVisible);
    EXPECT_EQ(std::count(ui_.events.begin(), ui_.events.end(), "end"), 0);
  }
}

// Cancel is flagged inside one step, and the pipeline asks at the next cancel point. Yes stops the
// run with the steps up to that one called; No lets the run complete.
TEST_F(RunInspectionTest, CancelAtEachCancelPoint) {
  // The step during which Cancel is pressed, and the steps that still run when the answer is Yes.
  struct Case {
    const char* pressedDuring;
    std::vector<std::string> calledWhenYes;
  } cases[] = {
      // No row written yet: nothing is saved, an earlier workbook of the name stays.
      {"workbook", {"workbook"}},
      {"attach", {"workbook", "attach"}},
      {"open", {"workbook", "attach", "open"}},
      {"surfaces", {"workbook", "attach", "open", "surfaces"}},
  };
  // Each case expects this question exactly once, whatever the answer.
  const std::string question =
      "[Verolin] キャンセルが押されました、処理を中断してもよろしいですか？";
  for (const Case& c : cases) {
    for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
      SCOPED_TRACE(std::string(c.pressedDuring) + (answer == MessageAnswer::Yes ? " yes" : " no"));
      TearDown();
      SetUp();
      ui_ = ScriptedUi{};
      called_.clear();
      // The single scripted answer to the cancel question.
      ui_.answers = {answer};
      const std::string target = c.pressedDuring;
      // Sets the cancel flag only inside the step named by the case, so each case tests a
      // different cancel point.
      auto press = [this, target](const std::string& name) {
        if (name == target) app_.cancelRequest = kCancelOn;
      };
      steps_.createResultWorkbook = [this, press](RunContext&) {
        called_.push_back("workbook");
        press("workbook");
        return WorkbookStart::Created;
      };
      steps_.attachCad = [this, press](RunContext&) {
        called_.push_back("attach");
        press("attach");
      };
      steps_.openInspectionModel = [this, press](RunContext&) {
        called_.push_back("open");
        press("open");
        return StepResult::Continue;
      };
      steps_.gatherSurfaces = [this, press](RunContext&) {
        called_.push_back("surfaces");
        press("surfaces");
        return StepResult::Continue;
      };
      const RunOutcome outcome = Run();
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{question});
      if (answer == MessageAnswer::Yes) {
        EXPECT_EQ(outcome, RunOutcome::Stopped);
        EXPECT_EQ(called_, c.calledWhenYes);
        // A confirmed cancel still writes both the START and END lines.
        EXPECT_EQ(LogLines().size(), 2u);
      } else {
        EXPECT_EQ(outcome, RunOutcome::Completed);
        // Answering No clears the request to an empty string, so later cancel points do not ask
        // again; the single expected message confirms this.
        EXPECT_EQ(app_.cancelRequest, "");
      }
    }
  }
}

// Save failures in Step 8 never stop the run: each case ends as CompletedUnsaved with the end
// dialog, and every failure is shown and logged.
TEST_F(RunInspectionTest, StepEightSaveFailuresAreShownLoggedAndReported) {
  const std::string workbook = settings_.tResultFile + ".xlsx";
  // The fallback step defined below writes to this name and returns it.
  const std::string spare = (dir_ / "result.unsaved-1.xlsx").string();
  const std::string modelMessage = "[Error] 照合結果モデル保存エラー。 disk full\rErrCode : 28";
  const std::string workbookMessage = "[Error] 照合結果ファイル保存エラー。 " + workbook +
                                      "\rNo space left on device\rErrCode : 28";
  struct Case {
    const char* name;
    bool modelFails;
    bool workbookFails;
    bool spareFails;
    std::vector<std::string> messages;
    std::string shownWorkbook;
  } cases[] = {
      {"model only", true, false, false, {modelMessage}, workbook},
      {"workbook kept elsewhere",
       false,
       true,
       false,
       {workbookMessage + "\r照合結果は次のファイルに保存しました。\r" + spare},
       spare},
      {"workbook lost as well",
       true,
       true,
       true,
       {modelMessage, workbookMessage + "\r照合結果を保存できませんでした。"},
       workbook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui_ = ScriptedUi{};
    called_.clear();
    saveFails_ = c.modelFails;
    if (c.workbookFails) {
      steps_.saveResultWorkbook = [](RunContext&) {
        throw HostError("No space left on device", 28);
      };
    }
    // Captures c by reference, which is valid because Run finishes within the same loop iteration.
    steps_.saveWorkbookElsewhere = [&](RunContext& ctx) -> std::string {
      called_.push_back("saveElsewhere");
      if (c.spareFails) throw HostError("No space left on device", 28);
      ctx.workbook.path = spare;
      return spare;
    };
    std::string shown;
    // Replaces the recording show step to capture the path the pipeline finally hands over, either
    // the original or the fallback.
    steps_.showResultWorkbook = [&](RunContext& ctx) { shown = ctx.workbook.path; };
    EXPECT_EQ(Run(), RunOutcome::CompletedUnsaved);
    EXPECT_EQ(MessageTexts(), c.messages);
    // The fallback is tried only when the first workbook save fails.
    EXPECT_EQ(std::count(called_.begin(), called_.end(), "saveElsewhere"), c.workbookFails ? 1 : 0);
    // The run still ends with its end dialog and hands over where the rows are.
    EXPECT_EQ(std::count(ui_.events.begin(), ui_.events.end(), "end"), 1);
    EXPECT_EQ(shown, c.shownWorkbook);
    // Every failure is in the log too, on one line each, the workbook's first: it is saved (and
    // logged) before the model, while its message still follows the model's.
    std::vector<std::string> expectedLog;
    for (const std::string& m : c.messages) {
      // A log line is the message without its "[Error] " prefix, with each "\r" replaced by a
      // space. For example, the model message becomes "照合結果モデル保存エラー。 disk full ErrCode : 28".
      std::string line = m.substr(std::string("[Error] ").size());
      std::replace(line.begin(), line.end(), '\r', ' ');
      const bool workbookLine = line.rfind("照合結果ファイル保存エラー。", 0) == 0;
      expectedLog.insert(workbookLine ? expectedLog.begin() : expectedLog.end(), line);
    }
    const auto log = LogLines();
    // The log holds the START line, one line per failure and the END line, so its size is 2 plus
    // the number of messages.
    ASSERT_EQ(log.size(), 2u + c.messages.size());
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end() - 1), expectedLog);
  }
}

// A run replaces an earlier result of the same name only with rows of its own; what it did write
// is what its results window is told of.
TEST_F(RunInspectionTest, OnlyARunWithRowsSavesItsWorkbook) {
  // The path lastRun should report when this run saved its workbook.
  const std::string workbook = settings_.tResultFile + ".xlsx";
  struct Case {
    const char* name;
    std::function<void(RunInspectionTest&)> arrange;
    RunOutcome outcome;
    bool workbookSaved;
    bool modelSaved;
  } cases[] = {
      {"stop at a bad point-file line",
       [](RunInspectionTest& t) { std::ofstream(t.pointFile_) << "1,2,3\n4,5\n"; },
       RunOutcome::Stopped, false, false},
      {"stop in Step 4",
       [](RunInspectionTest& t) {
         // Ending in Step 4 leaves no rows, so neither the workbook nor the model is saved.
         t.steps_.openInspectionModel = [](RunContext&) { return StepResult::EndRun; };
       },
       RunOutcome::Stopped, false, false},
      {"stop after the first row",
       [](RunInspectionTest& t) {
         // Captures t by reference and adds one row before ending. With a row written, the
         // workbook is saved, but the model is not.
         t.steps_.matchSurfacePoints = [&t](RunContext& ctx) {
           t.called_.push_back("matchSurfaces");
           ++ctx.resultRow;
           return StepResult::EndRun;
         };
       },
       RunOutcome::Stopped, true, false},
      {"completed", [](RunInspectionTest&) {}, RunOutcome::Completed, true, true},
      {"completed, model not saved", [](RunInspectionTest& t) { t.saveFails_ = true; },
       RunOutcome::CompletedUnsaved, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui_ = ScriptedUi{};
    called_.clear();
    c.arrange(*this);
    // Earlier values are set so that each case shows lastRun is overwritten or cleared, never left
    // as it was.
    app_.lastRun.workbook = "/earlier/result.xlsx";
    app_.lastRun.model = "/earlier/model.step";
    EXPECT_EQ(Run(), c.outcome);
    EXPECT_EQ(std::count(called_.begin(), called_.end(), "saveWorkbook"), c.workbookSaved ? 1 : 0);
    // lastRun names only the outputs this run actually wrote; anything it did not write is cleared
    // to empty.
    EXPECT_EQ(app_.lastRun.workbook, c.workbookSaved ? workbook : "");
    EXPECT_EQ(app_.lastRun.model, c.modelSaved ? settings_.tUpModelName : "");
  }
}

// The model writer can fail hard (OCCT's STEP writer has crashed on extreme geometry): by then
// the rows are on disk.
using RunInspectionDeathTest = RunInspectionTest;
// The model save aborts the process. EXPECT_DEATH runs Run in a child process, and the file
// written by the workbook step is still readable afterwards, which shows the save order.
TEST_F(RunInspectionDeathTest, RowsAreOnDiskBeforeTheModelIsWritten) {
  const std::string rows = (dir_ / "rows.txt").string();
  steps_.saveResultWorkbook = [rows](RunContext&) { std::ofstream(rows) << "24 rows"; };
  steps_.saveResultModel = [](RunContext&) { std::abort(); };
  // The empty pattern accepts any stderr output from the dying run.
  EXPECT_DEATH(Run(), "");
  EXPECT_EQ(ReadAll(rows), "24 rows");
}

// SIGTERM and SIGHUP reach the run as a request whose answer is already Yes: it stops at the next
// cancel point without a question, keeps its rows and ends its log.
TEST_F(RunInspectionTest, AnEndRequestStopsLikeAConfirmedCancelWithoutAQuestion) {
  struct Case {
    const char* during;
    int rows;
    std::vector<std::string> called;
  } cases[] = {
      {"surfaces", 0, {"workbook", "attach", "open", "surfaces"}},
      {"matchSurfaces",
       2,
       {"workbook", "attach", "open", "surfaces", "matchSurfaces", "saveWorkbook"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    TearDown();
    SetUp();
    ui_ = ScriptedUi{};
    called_.clear();
    steps_.gatherSurfaces = [this, &c](RunContext& ctx) {
      called_.push_back("surfaces");
      // Confirm marks the request as already answered, so the cancel point right after this step
      // stops without asking.
      if (std::string(c.during) == "surfaces") ctx.app.cancelRequest.Confirm();
      return StepResult::Continue;
    };
    steps_.matchSurfacePoints = [this, &c](RunContext& ctx) {
      called_.push_back("matchSurfaces");
      // Simulates three points, each adding a row and passing a cancel point. With rows 2, Confirm
      // follows the second row and CheckCancel ends the step. In the surfaces case, rows is 0 and
      // j never equals it.
      for (int j = 1; j <= 3; ++j) {
        ++ctx.resultRow;
        if (j == c.rows) ctx.app.cancelRequest.Confirm();
        if (CheckCancel(ctx)) return StepResult::EndRun;
      }
      return StepResult::Continue;
    };
    EXPECT_EQ(Run(), RunOutcome::Stopped);
    // No question is shown; if one is, the failure output prints the first message.
    EXPECT_TRUE(ui_.messages.empty()) << MessageTexts().front();
    EXPECT_EQ(called_, c.called);
    const auto log = LogLines();
    // The log has three lines: START, the end-request note and END.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "終了要求を受けたため処理を中断しました。");
    EXPECT_EQ(log[2].rfind("END TIME:", 0), 0u);
    EXPECT_FALSE(ui_.progressVisible);
  }
}

// The end note is empty when no deviation lines were dropped and carries the count otherwise. Both
// iterations reuse one folder, because only ui_ is reset between them.
TEST_F(RunInspectionTest, TheEndMessageCountsTheDeviationLinesLeftOut) {
  for (const int leftOut : {0, 3}) {
    SCOPED_TRACE(leftOut);
    ui_ = ScriptedUi{};
    steps_.matchSurfacePoints = [leftOut](RunContext& ctx) {
      ctx.deviationLinesLeftOut = leftOut;
      return StepResult::Continue;
    };
    EXPECT_EQ(Run(), RunOutcome::Completed);
    EXPECT_EQ(ui_.endNotes,
              std::vector<std::string>{
                  leftOut == 0
                      ? ""
                      : "偏差線 3 本を作成できず、省略しました。詳細は実行ログを参照して下さい。"});
  }
}

// When the workbook step reports a running spreadsheet and a lock file, the stop message adds the
// lock-file path after "\r", and no later step runs.
TEST_F(RunInspectionTest, ASpreadsheetHoldingTheWorkbookStopsWithoutSavingOverIt) {
  steps_.createResultWorkbook = [this](RunContext& ctx) {
    called_.push_back("workbook");
    ctx.workbook.lockFile = (dir_ / ".~lock.result.xlsx#").string();
    return WorkbookStart::SpreadsheetRunning;
  };
  EXPECT_EQ(Run(), RunOutcome::Stopped);
  EXPECT_EQ(called_, std::vector<std::string>{"workbook"});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                "[ptSet] Excelを終了してから実行して下さい。\rロックファイル: " +
                                (dir_ / ".~lock.result.xlsx#").string()});
}

// A log that cannot be opened is skipped silently; the run still completes and no log file is
// created.
TEST_F(RunInspectionTest, UnwritableLogDoesNotStopTheRun) {
  app_.paths.logFile = (dir_ / "missing" / "verolin.log").string();
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_FALSE(fs::exists(app_.paths.logFile));
}

// A nested call made from inside the attach step is refused, while the outer run completes and
// clears the in-progress flag.
TEST_F(RunInspectionTest, SecondRunIsRefusedWhileOneIsUnderWay) {
  RunOutcome inner = RunOutcome::Completed;
  steps_.attachCad = [this, &inner](RunContext&) {
    RunLog log;
    inner = RunInspection(settings_, app_.textAttributes, app_, ui_, log, steps_);
  };
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_EQ(inner, RunOutcome::Refused);
  EXPECT_FALSE(app_.runInProgress);
}

TEST_F(RunInspectionTest, AnotherProgramRunningInTheFolderIsRefusedBeforeAnythingIsWritten) {
  {
    // This holder takes the folder's run lock first; Busy() being false confirms it got the lock.
    const RunLock other(app_.paths.appFolder);
    ASSERT_FALSE(other.Busy());
    // The run is refused before the parameter file, the log or any step is touched, and the
    // message names the lock file.
    EXPECT_EQ(Run(), RunOutcome::Busy);
  }
  EXPECT_TRUE(called_.empty());
  EXPECT_FALSE(fs::exists(app_.paths.logFile));
  EXPECT_FALSE(fs::exists(app_.paths.parameterFile));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "[Verolin] 別のVerolinがこのフォルダで照合中です。終了してから実行して下さい。\r" +
                RunLockPath(app_.paths.appFolder)});
  EXPECT_FALSE(app_.runInProgress);
  // Released with its holder.
  ui_ = ScriptedUi{};
  // Once the other holder is destroyed, its lock is released and a new run completes.
  EXPECT_EQ(Run(), RunOutcome::Completed);
}

// A non-negative number is written with a leading space and a negative one with its minus sign, so
// 1999 gives "( 1999" and -1 gives "(-1"; the total follows "/ " in the same way.
TEST(MatchingProgress, TextAndValue) {
  EXPECT_EQ(MatchingProgressText(1, 250), "[ Step 7 ]  照合中   ( 1 /  250 )");
  EXPECT_EQ(MatchingProgressText(3, 3), "[ Step 7 ]  照合中   ( 3 /  3 )");
  // One text for a whole loop: each point's number replaces the last, shorter or longer.
  PointProgressText text(2000);
  EXPECT_EQ(text.For(1999), "[ Step 7 ]  照合中   ( 1999 /  2000 )");
  EXPECT_EQ(text.For(12), "[ Step 7 ]  照合中   ( 12 /  2000 )");
  EXPECT_EQ(text.For(34), "[ Step 7 ]  照合中   ( 34 /  2000 )");
  EXPECT_EQ(text.For(-1), "[ Step 7 ]  照合中   (-1 /  2000 )");
  EXPECT_EQ(PointProgressText(-3).For(100000), "[ Step 7 ]  照合中   ( 100000 / -3 )");
  // The value is i / n * 90: 3 of 3 gives 90, and 1 of 3 gives (1.0 / 3) * 90 narrowed to float,
  // about 30.
  EXPECT_EQ(MatchingProgressValue(3, 3), 90.0F);
  EXPECT_EQ(MatchingProgressValue(1, 3), static_cast<float>(1.0 / 3 * 90));
}

// The front ends show why a run stopped beside what it left: the message that stopped it, or the
// cancel the user confirmed; a completed run has no reason.
TEST_F(RunInspectionTest, LastRunTellsWhyTheRunStopped) {
  // The stop reason is the text of the message that stopped the run, without its title. A
  // confirmed cancel gives the cancel text even after an earlier message that did not stop the
  // run. A completed run leaves the reason empty.
  struct Case {
    const char* name;
    std::function<void(RunInspectionTest&)> arrange;
    bool stopped;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no point in the file",
       [](RunInspectionTest& t) { std::ofstream(t.pointFile_, std::ios::trunc) << "\n"; }, true,
       "点群座標がありません。処理を中断しました。"},
      {"a step's own stop message",
       [](RunInspectionTest& t) {
         t.steps_.gatherSurfaces = [](RunContext& ctx) {
           // A message the step shows just before EndRun becomes the stop reason.
           ctx.ui.ShowMessage("Surface", "サーフェスが見つかりません。処理を中断しました。",
                              MessageButtons::Ok, MessageIcon::None);
           return StepResult::EndRun;
         };
       },
       true, "サーフェスが見つかりません。処理を中断しました。"},
      {"cancel confirmed after a message that did not stop the run",
       [](RunInspectionTest& t) {
         t.steps_.surfaceBestFit = [&t](RunContext& ctx) {
           // This message does not end the run, so it must not become the reason; the cancel flag
           // is set right after it.
           ctx.ui.ShowMessage("Axis", "補正できません。", MessageButtons::Ok, MessageIcon::None);
           t.app_.cancelRequest = kCancelOn;
           return StepResult::Continue;
         };
         t.settings_.cBestfit = kBestfitOn;
         t.steps_.matchSurfacePoints = [](RunContext& ctx) {
           // The matching step's own cancel check is where this case expects the run to stop as a
           // confirmed cancel.
           return CheckCancel(ctx) ? StepResult::EndRun : StepResult::Continue;
         };
       },
       true, "キャンセルにより処理を中断しました。"},
      {"a failure no step names",
       [](RunInspectionTest& t) {
         t.steps_.gatherSurfaces = [](RunContext&) -> StepResult { throw HostError("broken", 5); };
       },
       true, "処理中にエラーが発生しました。処理を中断しました。 broken\rErrCode : 5"},
      {"completed", [](RunInspectionTest&) {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ui_ = ScriptedUi{};
    c.arrange(*this);
    // lastRun starts with the opposite flag and a stale reason, so each case proves both are
    // overwritten.
    app_.lastRun.stopped = !c.stopped;
    app_.lastRun.stopReason = "an earlier run's";
    // The outcome is ignored here; only lastRun is checked.
    Run();
    EXPECT_EQ(app_.lastRun.stopped, c.stopped);
    EXPECT_EQ(app_.lastRun.stopReason, c.reason);
  }
}

}  // namespace
}  // namespace verolin
