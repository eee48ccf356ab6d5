// What a results window shows, taken through a source written here instead of the engines: which
// model and workbook are read, and the view's messages when they cannot be.

#include "view/results_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace verolin {
namespace {

namespace fs = std::filesystem;

// T makes a text-only cell: the fourth member is left empty and the fifth default-constructed, so
// no numeric value goes with the text.
SheetCell T(int row, int column, const std::string& text) {
  return {row, column, text, std::nullopt, {}};
}
// N makes a numeric cell whose text is std::to_string of the value (0.01 gives "0.010000"), with
// the value itself and the string "0.000_ " beside it.
SheetCell N(int row, int column, double value) {
  return {row, column, std::to_string(value), value, "0.000_ "};
}

// A result table of one point, PT1, whose header names `model`.
std::vector<SheetCell> CellsNaming(const std::string& model) {
  // Row 12 puts the model path after "： " in column 3, row 14 holds the captions and row 15 is the
  // one data row; the tests rely on this header naming the model, since a workbook naming another
  // model is passed over in the last test.
  return {T(1, 1, "形状測定 照合結果"),
          T(12, 1, "照合結果モデル"),
          T(12, 3, "： " + model),
          T(13, 2, "測定値"),
          T(14, 1, "No."),
          T(14, 2, "X"),
          T(14, 5, "誤差"),
          T(14, 6, "判定"),
          T(14, 7, "点名"),
          T(15, 1, "0001"),
          N(15, 2, 1.0),
          N(15, 3, 2.0),
          N(15, 4, 3.0),
          N(15, 5, 0.01),
          T(15, 6, "○"),
          T(15, 7, "PT1")};
}

// The point lies at 1, 2, 3, the X, Y and Z of CellsNaming's row, and the tests expect that row to
// map to index 0 of scene.points.
ResultScene SceneWithOnePoint() {
  ResultScene scene;
  scene.points.push_back({gp_Pnt(1, 2, 3), SceneColour{50, 255, 255}, 5, "Point.1"});
  return scene;
}

// Counts what the view asks for; scenes and cells as the test sets them.
struct ScriptedSource {
  std::optional<SceneOrFailure> document;  // what the engine holds of the run's document
  // Returned for every sceneOfFile call, whatever path is asked.
  SceneOrFailure file;
  // Keyed by the exact path string, so a test must store each workbook under the same spelling the
  // view asks for.
  std::map<std::string, std::vector<SheetCell>> workbooks;
  // Paths are appended in call order, so a test can check both which reads happened and that some
  // never did.
  std::vector<std::string> filesAsked;
  std::vector<std::string> workbooksAsked;

  // The lambdas capture this, so the ScriptedSource must outlive the ResultsSource it returns.
  ResultsSource Source() {
    ResultsSource s;
    // The handle is ignored; leaving document empty makes the view fall back to sceneOfFile, as
    // the second case of the run test shows.
    s.sceneOfDocument = [this](DocumentHandle) { return document; };
    s.sceneOfFile = [this](const std::string& path) {
      filesAsked.push_back(path);
      return file;
    };
    s.worksheetCells = [this](const std::string& path) {
      workbooksAsked.push_back(path);
      const auto it = workbooks.find(path);
      // An unknown path throws, and the view passes the exception text on as the last line of
      // sheetProblem.
      if (it == workbooks.end()) throw std::runtime_error("not a workbook");
      return it->second;
    };
    return s;
  }
};

// tResultFile carries no extension; the expected messages show ".xlsx" appended, giving
// "/out/result.xlsx".
RunSettings Settings() {
  RunSettings s;
  s.tUpModelName = "/out/part-Verolin.step";
  s.tResultFile = "/out/result";
  return s;
}

TEST(ResultsDataTest, EveryReasonAModelCannotBeShownHasItsText) {
  const struct {
    SceneFailure failure;
    std::string text;
  } cases[] = {
      {SceneFailure::kUnsupportedFormat, "照合結果モデルは .xbf, .step, .stp のファイルです。"},
      {SceneFailure::kNoResultSet,
       "形状セット \"Verolin\" がありません。照合結果モデルではありません。"},
      {SceneFailure::kNotAModel, "モデルファイルではないか、壊れています。"},
      {SceneFailure::kNoFile, "ファイルがありません。"},
      {SceneFailure::kUnreadable, "ファイルを読めません。"},
  };
  for (const auto& c : cases) {
    // Each message is the fixed opening, the reason's sentence, then the path and the detail on
    // lines of their own; for kNoFile with "why" the text ends "ファイルがありません。\n/m/a.step\nwhy".
    EXPECT_EQ(ModelProblemText("/m/a.step", c.failure, "why"),
              "照合結果モデルを開けません。" + c.text + "\n/m/a.step\nwhy");
  }
}

TEST(ResultsDataTest, ARunsSceneIsTheDocumentTheEngineHoldsElseTheModelItSaved) {
  RunReport run;
  run.modelDocument = DocumentHandle{7};
  run.model = "/out/part-Verolin.step";
  run.workbook = "/out/result.xlsx";

  ScriptedSource held;
  held.document = SceneOrFailure{SceneWithOnePoint(), {}, {}};
  held.workbooks[run.workbook] = CellsNaming(run.model);
  ResultsData data = ResultsOfRun(held.Source(), Settings(), run);
  // With the document held, the scene comes from it and the saved file is never asked for.
  ASSERT_TRUE(data.scene);
  EXPECT_TRUE(held.filesAsked.empty());
  ASSERT_TRUE(data.sheet) << data.sheetProblem;
  EXPECT_EQ(data.rowPoints, (std::vector<int>{0}));

  // Closed at the end of the run: the saved file.
  ScriptedSource closed;
  // document stays empty here, so the file at run.model is read, and modelPath follows run.model
  // rather than the settings.
  closed.file = SceneOrFailure{SceneWithOnePoint(), {}, {}};
  run.model = "/elsewhere/saved.step";
  data = ResultsOfRun(closed.Source(), Settings(), run);
  EXPECT_TRUE(data.scene);
  EXPECT_EQ(closed.filesAsked, (std::vector<std::string>{"/elsewhere/saved.step"}));
  EXPECT_EQ(data.modelPath, "/elsewhere/saved.step");
  // No workbook is stored for /out/result.xlsx, so the thrown text reaches sheetProblem.
  EXPECT_EQ(data.sheetProblem, "照合結果リストを読めません。\n/out/result.xlsx\nnot a workbook");

  // Held, but no result model: the reason names the model the run was to write.
  ScriptedSource foreign;
  // A held document that fails is final: no file is tried, and the message names tUpModelName from
  // the settings, not run.model.
  foreign.document = SceneOrFailure{std::nullopt, SceneFailure::kNoResultSet, "no set"};
  data = ResultsOfRun(foreign.Source(), Settings(), run);
  EXPECT_FALSE(data.scene);
  EXPECT_TRUE(foreign.filesAsked.empty());
  EXPECT_EQ(data.modelProblem,
            ModelProblemText("/out/part-Verolin.step", SceneFailure::kNoResultSet, "no set"));
}

TEST(ResultsDataTest, NothingIsReadThatTheRunDidNotWrite) {
  ScriptedSource source;
  source.file = SceneOrFailure{SceneWithOnePoint(), {}, {}};
  // An empty RunReport means nothing was written, so even a file source that would succeed is left
  // unasked and both messages name the settings' paths.
  const ResultsData data = ResultsOfRun(source.Source(), Settings(), RunReport{});
  EXPECT_FALSE(data.scene);
  EXPECT_FALSE(data.sheet);
  EXPECT_TRUE(source.filesAsked.empty());
  EXPECT_TRUE(source.workbooksAsked.empty());
  EXPECT_EQ(data.modelProblem,
            "照合結果モデルはこの照合では保存されていません。\n/out/part-Verolin.step");
  EXPECT_EQ(data.sheetProblem,
            "照合結果リストはこの照合では保存されていません。\n/out/result.xlsx");
}

TEST(ResultsDataTest, ASavedModelOpensWithTheWorkbookBesideItThatNamesIt) {
  // The process id in the folder name keeps concurrent test runs apart.
  const fs::path folder =
      fs::temp_directory_path() / ("verolin-results-data-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string model = (folder / "part-Verolin.step").string();
  // The files are left empty because the scripted source answers for them by path;
  // "~$b-result.xlsx" has no cells stored, so reading it would throw.
  for (const char* name : {"a-other.xlsx", "b-result.xlsx", "~$b-result.xlsx"}) {
    std::ofstream(folder / name) << "";
  }
  ScriptedSource source;
  source.file = SceneOrFailure{SceneWithOnePoint(), {}, {}};
  source.workbooks[(folder / "a-other.xlsx").string()] = CellsNaming("/else/other.step");
  source.workbooks[(folder / "b-result.xlsx").string()] = CellsNaming(model);
  const ResultsData data = ResultsOfModelFile(source.Source(), model, "");
  EXPECT_EQ(source.filesAsked, (std::vector<std::string>{model}));
  ASSERT_TRUE(data.sheet) << data.sheetProblem;
  // Of the two stored workbooks, only b-result.xlsx names this model, and it is the one chosen.
  EXPECT_EQ(data.workbookPath, (folder / "b-result.xlsx").string());
  EXPECT_EQ(data.rowPoints, (std::vector<int>{0}));

  // A model that cannot be read: no workbook is looked for.
  ScriptedSource broken;
  broken.file = SceneOrFailure{std::nullopt, SceneFailure::kNotAModel, "cut short"};
  const ResultsData none = ResultsOfModelFile(broken.Source(), model, "");
  EXPECT_FALSE(none.scene);
  // A model that fails to read stops before any workbook is asked for.
  EXPECT_TRUE(broken.workbooksAsked.empty());
  EXPECT_EQ(none.modelProblem, ModelProblemText(model, SceneFailure::kNotAModel, "cut short"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace verolin
