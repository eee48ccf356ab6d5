#include "run/run_inspection.h"

#include <ctime>
#include <exception>
#include <string>

#include "hosts/host_error.h"
#include "run/number_text.h"
#include "run/parameter_file.h"
#include "run/point_file.h"
#include "run/progress.h"
#include "run/run_context.h"
#include "run/run_lock.h"

namespace verolin {
namespace {

// Lead text of a failure that no step names, so the user knows the run was stopped.
const std::string kUnexpected = "処理中にエラーが発生しました。処理を中断しました。 ";

// Thrown by a step to leave through the end path after its message was shown.
struct EndRunSignal {};

std::string ErrorText(const std::string& description, long code) {
  return description + "\r" + "ErrCode : " + std::to_string(code);
}

void Stop(RunContext& ctx, const std::string& title, const std::string& text) {
  ctx.log.Flush();
  ctx.ui.ShowMessage(title, text, MessageButtons::Ok, MessageIcon::None);
  throw EndRunSignal{};
}

void EndIf(StepResult r) {
  if (r == StepResult::EndRun) throw EndRunSignal{};
}

void CancelPoint(RunContext& ctx) {
  if (CheckCancel(ctx)) throw EndRunSignal{};
}

void AddProgress(RunContext& ctx, float amount) {
  ctx.progress += amount;
  ShowProgressValue(ctx);
}

// A step that this build does not provide stops the run plainly instead of pretending to work.
template <class Step>
const Step& Need(const Step& step, const char* what) {
  if (!step) throw HostError(std::string(what) + "はこの版では使用できません。", 0);
  return step;
}

void StepOne(RunContext& ctx, const RunSteps& steps) {
  try {
    WriteParameterFile(ctx.app.paths.parameterFile, ctx.settings, ctx.textAttributes);
  } catch (const HostError& e) {
    Stop(ctx, "Error",
         "実行パラメータファイル作成エラー。 " + ErrorText(e.description(), e.code()));
  }
  WorkbookStart start = WorkbookStart::Created;
  try {
    start = Need(steps.createResultWorkbook, "照合結果ファイル作成")(ctx);
  } catch (const HostError& e) {
    Stop(ctx, "Error", "照合結果ファイル作成エラー。 " + ErrorText(e.description(), e.code()));
  } catch (const std::exception& e) {
    Stop(ctx, "Error", "照合結果ファイル作成エラー。 " + ErrorText(e.what(), 0));
  }
  if (start == WorkbookStart::SpreadsheetRunning) {
    // The lock file tells the user which program to close.
    const std::string& lock = ctx.workbook.lockFile;
    Stop(ctx, "ptSet",
         "Excelを終了してから実行して下さい。" + (lock.empty() ? "" : "\rロックファイル: " + lock));
  }
  ctx.workbook.created = true;
  ctx.progress = 2;
  ShowProgressValue(ctx);
}

void StepTwo(RunContext& ctx) {
  ShowProgressText(ctx, "[ Step 2 ]  点群ファイル読み込み");
  CancelPoint(ctx);
  int ier = 0;
  getPtData(ctx.settings.tPointFile, ctx.points, ier, ctx.ui);
  if (ier != 0) {
    Stop(ctx, "ptSet", "点群ファイル読み込み時にエラーが発生しました。処理を中断しました。");
  }
  if (ctx.points.ptCnt == 0) Stop(ctx, "ptSet", "点群座標がありません。処理を中断しました。");
  AddProgress(ctx, 2);
}

void StepsThreeAndFour(RunContext& ctx, const RunSteps& steps) {
  ShowProgressText(ctx, "[ Step 3 ]  モデル接続");
  CancelPoint(ctx);
  Need(steps.attachCad, "CAD接続")(ctx);
  AddProgress(ctx, 2);

  ShowProgressText(ctx, "[ Step 4 ]  モデルOPEN");
  CancelPoint(ctx);
  EndIf(Need(steps.openInspectionModel, "モデルOPEN")(ctx));
  ctx.resultRow = kFirstResultRow;
  ctx.passCount = 0;
}

void ShapeMeasurement(RunContext& ctx, const RunSteps& steps) {
  ShowProgressText(ctx, "[ Step 5 ]  サーフェス取得");
  CancelPoint(ctx);
  EndIf(Need(steps.gatherSurfaces, "サーフェス取得")(ctx));
  AddProgress(ctx, 2);
  CancelPoint(ctx);
  if (ctx.settings.bestFit()) {
    ShowProgressText(ctx, "[ Step 6 ]  軸自動補正");
    EndIf(Need(steps.surfaceBestFit, "軸自動補正")(ctx));
  }
  ShowProgressText(ctx, "[ Step 7 ]  照合中");
  EndIf(Need(steps.matchSurfacePoints, "形状測定の照合")(ctx));
}

void HolePosition(RunContext& ctx, const RunSteps& steps) {
  ShowProgressText(ctx, "[ Step 5 ]  直線取得");
  CancelPoint(ctx);
  EndIf(Need(steps.gatherLines, "直線取得")(ctx));
  AddProgress(ctx, 2);
  ShowProgressText(ctx, "[ Step 7 ]  照合中");
  CancelPoint(ctx);
  if (ctx.settings.bestFit()) {
    ShowProgressText(ctx, "[ Step 6 ]  軸自動補正");
    EndIf(Need(steps.lineBestFit, "軸自動補正")(ctx));
  }
  EndIf(Need(steps.matchHolePoints, "穴位置度の照合")(ctx));
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// The rows must outlive a failed save: they go under a spare name, and the user is told where.
// Returns the message for the user, empty when the workbook was saved under its name; the log
// has it at once, so that it outlasts whatever happens next.
std::string SaveWorkbookKeepingRows(RunContext& ctx, const RunSteps& steps) {
  if (!steps.saveResultWorkbook) return {};
  std::string reason;
  try {
    steps.saveResultWorkbook(ctx);
    ctx.workbook.saved = true;
    return {};
  } catch (const HostError& e) {
    reason = ErrorText(e.description(), e.code());
  } catch (const std::exception& e) {
    reason = ErrorText(e.what(), 0);
  }
  ctx.resultNotSaved = true;
  std::string text = "照合結果ファイル保存エラー。 " + ctx.workbook.path + "\r" + reason;
  std::string kept;
  try {
    if (steps.saveWorkbookElsewhere) kept = steps.saveWorkbookElsewhere(ctx);
  } catch (const std::exception&) {
  }
  ctx.workbook.saved = !kept.empty();
  text += kept.empty() ? "\r照合結果を保存できませんでした。"
                       : "\r照合結果は次のファイルに保存しました。\r" + kept;
  ctx.log.WriteLine(OneLine(text));
  ctx.log.Flush();
  return text;
}

// Below the end message when marks are missing from the model.
std::string EndNote(const RunContext& ctx) {
  if (ctx.deviationLinesLeftOut == 0) return {};
  return "偏差線 " + std::to_string(ctx.deviationLinesLeftOut) +
         " 本を作成できず、省略しました。詳細は実行ログを参照して下さい。";
}

// Step 8: from here on a failing call does not stop the run.
void StepEight(RunContext& ctx, const RunSteps& steps) {
  ShowProgressText(ctx, "[ Step 8 ]  照合結果モデル保存");
  ctx.progress = 100;
  ShowProgressValue(ctx);
  // The rows reach the disk before the model is written: a model writer that fails hard must not
  // take them along. Its message still comes after the model's, as the saves used to run.
  const std::string workbookError = SaveWorkbookKeepingRows(ctx, steps);
  std::string modelError;
  try {
    Need(steps.saveResultModel, "照合結果モデル保存")(ctx);
    ctx.modelSaved = true;
  } catch (const HostError& e) {
    modelError = "照合結果モデル保存エラー。 " + ErrorText(e.description(), e.code());
  } catch (const std::exception& e) {
    modelError = "照合結果モデル保存エラー。 " + ErrorText(e.what(), 0);
  }
  if (!modelError.empty()) {
    ctx.resultNotSaved = true;
    ctx.log.WriteLine(OneLine(modelError));
    ctx.log.Flush();
    ctx.ui.ShowMessage("Error", modelError, MessageButtons::Ok, MessageIcon::None);
  }
  const auto ignoring = [&](const std::function<void(RunContext&)>& step) {
    try {
      if (step) step(ctx);
    } catch (const std::exception&) {
    }
  };
  if (!ctx.settings.displayUpdate()) ignoring(steps.closeResultModel);
  if (!workbookError.empty()) {
    ctx.ui.ShowMessage("Error", workbookError, MessageButtons::Ok, MessageIcon::None);
  }
  ctx.ui.UnloadProgressDialog();
  ctx.ui.ProcessEvents();
  ctx.ui.ShowEndDialog(EndNote(ctx));
  ignoring(steps.showResultWorkbook);
}

// Passes everything on and keeps what the user was last told or answered, so that a stopped run
// can say why it stopped.
class RememberingUi : public UserInterface {
 public:
  explicit RememberingUi(UserInterface& inner) : inner_(inner) {}
  MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                            MessageButtons buttons, MessageIcon icon) override {
    const MessageAnswer answer = inner_.ShowMessage(title, text, buttons, icon);
    if (buttons == MessageButtons::Ok) {
      last_ = text;
    } else if (answer == MessageAnswer::Yes) {
      last_.clear();  // a confirmed cancel
    }
    return answer;
  }
  void ShowProgressDialog() override { inner_.ShowProgressDialog(); }
  void UnloadProgressDialog() override { inner_.UnloadProgressDialog(); }
  void SetProgressText(const std::string& text) override { inner_.SetProgressText(text); }
  void SetProgressValue(float value) override { inner_.SetProgressValue(value); }
  void ProcessEvents() override { inner_.ProcessEvents(); }
  void ShowEndDialog(const std::string& note) override { inner_.ShowEndDialog(note); }
  void ShowWorkbook(const std::string& path) override { inner_.ShowWorkbook(path); }

  // Why a run that stopped now stopped: the last message, or the cancel the user confirmed (a
  // confirmed cancel without a question, as when the program is told to end, shows none).
  std::string StopReason() const {
    return last_.empty() ? std::string("キャンセルにより処理を中断しました。") : last_;
  }

 private:
  UserInterface& inner_;
  std::string last_;
};

std::string StartTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

void EndPath(RunContext& ctx) {
  try {
    ctx.ui.UnloadProgressDialog();
    ctx.ui.ProcessEvents();
  } catch (...) {
  }
  ctx.log.WriteLine("END TIME:" + LogTimeStamp());
  ctx.log.Close();
}

}  // namespace

RunOutcome RunInspection(const RunSettings& settings, const TextAttributes& text, AppState& app,
                         UserInterface& shownUi, RunLog& log, const RunSteps& steps) {
  if (app.runInProgress) return RunOutcome::Refused;
  app.lastRun = RunReport{};
  app.lastRun.startedAt = StartTimeText();
  RememberingUi ui(shownUi);
  // Before anything is written: a second program would mix its parameter file, log and header
  // into those of the run already under way.
  const RunLock lock(app.paths.appFolder);
  if (lock.Busy()) {
    ui.ShowMessage("Verolin",
                   "別のVerolinがこのフォルダで照合中です。終了してから実行して下さい。\r" +
                       RunLockPath(app.paths.appFolder),
                   MessageButtons::Ok, MessageIcon::Warning);
    return RunOutcome::Busy;
  }
  app.runInProgress = true;
  struct Guard {
    AppState& app;
    ~Guard() { app.runInProgress = false; }
  } guard{app};

  RunContext ctx(ui, log, app);
  ctx.settings = settings;
  ctx.textAttributes = text;
  log.Open(app.paths.logFile);
  log.WriteLine("START TIME:" + LogTimeStamp());

  RunOutcome outcome = RunOutcome::Stopped;
  try {
    ui.ShowProgressDialog();
    ShowProgressText(ctx, "[ Step 1 ]  照合結果Excel作成");
    app.cancelRequest.clear();
    StepOne(ctx, steps);
    StepTwo(ctx);
    StepsThreeAndFour(ctx, steps);
    if (settings.isShapeMeasurement()) {
      ShapeMeasurement(ctx, steps);
    } else {
      HolePosition(ctx, steps);
    }
    Need(steps.writeSummary, "集計行の出力")(ctx);
    StepEight(ctx, steps);
    outcome = ctx.resultNotSaved ? RunOutcome::CompletedUnsaved : RunOutcome::Completed;
  } catch (const EndRunSignal&) {
  } catch (const HostError& e) {
    ui.ShowMessage("Error", kUnexpected + ErrorText(e.description(), e.code()), MessageButtons::Ok,
                   MessageIcon::None);
  } catch (const std::exception& e) {
    ui.ShowMessage("Error", kUnexpected + ErrorText(e.what(), 0), MessageButtons::Ok,
                   MessageIcon::None);
  }
  if (outcome == RunOutcome::Stopped) {
    app.lastRun.stopped = true;
    app.lastRun.stopReason = ui.StopReason();
  }
  // What a stopped run wrote into the workbook is kept (there is no summary row). Before its
  // first row it has nothing to keep, and an earlier result of the same name stays as it was.
  if (outcome == RunOutcome::Stopped && ctx.workbook.created && ctx.resultRow > kFirstResultRow) {
    try {
      const std::string error = SaveWorkbookKeepingRows(ctx, steps);
      if (!error.empty()) {
        ui.ShowMessage("Error", error, MessageButtons::Ok, MessageIcon::None);
      }
    } catch (...) {
    }
  }
  app.lastRun.workbook = ctx.workbook.saved ? ctx.workbook.path : std::string();
  app.lastRun.model = ctx.modelSaved ? settings.tUpModelName : std::string();
  app.lastRun.modelDocument = ctx.model.modelDoc;
  app.lastRun.unitFlag = ctx.model.modelDoc ? ctx.unitFlag : 0;
  app.lastRun.sideFindings = ctx.sideFindings;
  app.lastRun.fit = ctx.fit;
  EndPath(ctx);
  return outcome;
}

}  // namespace verolin
