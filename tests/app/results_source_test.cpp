// The results view's source over the real engines: result models read by the model engine, the
// engine's error numbers told as the view's reasons, open documents, and result workbooks read
// by the workbook engine.

#include "app/results_source.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <BRepBuilderAPI_MakeVertex.hxx>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/xlsx/make_xlsx_sheet_host.h"
#include "view/results_data.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, removed with all its contents afterwards.
class ResultsSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at once from sharing a folder.
    folder_ = fs::temp_directory_path() / ("verolin-results-source-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // One shown point at (1, 2, 3), colour 255, 255, 0, in a set of the given name; "Verolin" makes
  // a result model, any other name a model without the result set.
  static std::unique_ptr<occt::Model> ModelWithPointIn(const std::string& set) {
    return occt::MakeModelWithSet("Part1", set,
                                  {{"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape(),
                                    true, occt::Rgb{255, 255, 0}}});
  }

  fs::path folder_;
};

// File-system error numbers and the engine's own codes both map to a failure, and several
// different codes share kUnreadable.
TEST(SceneFailureOfTest, EveryEngineErrorHasTheReasonTheViewTells) {
  const struct {
    long code;
    SceneFailure failure;
  } cases[] = {
      {occt::kErrorUnsupportedFormat, SceneFailure::kUnsupportedFormat},
      {occt::kErrorNotFound, SceneFailure::kNoResultSet},
      {occt::kErrorNotAModel, SceneFailure::kNotAModel},
      {ENOENT, SceneFailure::kNoFile},
      {EACCES, SceneFailure::kUnreadable},
      {occt::kErrorBadObject, SceneFailure::kUnreadable},
      {occt::kErrorReadStopped, SceneFailure::kUnreadable},
  };
  // The code is streamed into the message so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(SceneFailureOf(c.code), c.failure) << c.code;
}

// The messages of the view, word for word, for files the model engine cannot show.
TEST_F(ResultsSourceTest, FilesWithoutASceneGetTheViewsMessageWithTheEnginesReason) {
  // Has an accepted extension but text content, so the read gets past the format check and fails
  // as not a model.
  const fs::path text = folder_ / "notes.stp";
  std::ofstream(text) << "not a model\n";
  // A readable model whose set is not "Verolin".
  const fs::path other = folder_ / "other.step";
  occt::WriteModelFile(*ModelWithPointIn("Other"), other.string());
  // An existing file with an extension outside the accepted ones.
  std::ofstream(folder_ / "list.txt") << "PT1\n";

  const struct {
    fs::path path;
    SceneFailure failure;
    std::string text;
  } cases[] = {
      {folder_ / "missing.xbf", SceneFailure::kNoFile, "ファイルがありません。"},
      {folder_ / "list.txt", SceneFailure::kUnsupportedFormat,
       "照合結果モデルは .xbf, .step, .stp のファイルです。"},
      {text, SceneFailure::kNotAModel, "モデルファイルではないか、壊れています。"},
      {other, SceneFailure::kNoResultSet,
       "形状セット \"Verolin\" がありません。照合結果モデルではありません。"},
  };
  // Reading files needs no CAD host.
  const ResultsSource source = ResultsSourceOf(nullptr);
  for (const auto& c : cases) {
    const SceneOrFailure read = source.sceneOfFile(c.path.string());
    EXPECT_FALSE(read.scene) << c.path;
    EXPECT_EQ(read.failure, c.failure) << c.path;
    // Each failure carries the engine's reason, and the message ends with it.
    EXPECT_FALSE(read.reason.empty()) << c.path;
    // The message is the fixed head, the failure's sentence, then the path and the reason, each on
    // its own line.
    EXPECT_EQ(
        ModelProblemText(c.path.string(), read.failure, read.reason),
        "照合結果モデルを開けません。" + c.text + "\n" + c.path.string() + "\n" + read.reason);
  }
}

TEST_F(ResultsSourceTest, AResultModelFileGivesItsScene) {
  const fs::path model = folder_ / "part-Verolin.step";
  occt::WriteModelFile(*ModelWithPointIn("Verolin"), model.string());
  const SceneOrFailure read = ResultsSourceOf(nullptr).sceneOfFile(model.string());
  ASSERT_TRUE(read.scene) << read.reason;
  ASSERT_EQ(read.scene->points.size(), 1u);
  EXPECT_TRUE(read.scene->points[0].at.IsEqual(gp_Pnt(1, 2, 3), 1e-9));
  EXPECT_EQ(read.scene->points[0].colour, (SceneColour{255, 255, 0}));
}

// After a run the engine may still hold the model it opened; once closed, it gives nothing and
// the view turns to the saved file.
TEST_F(ResultsSourceTest, AnOpenDocumentGivesItsSceneUntilItIsClosed) {
  occt::OcctCadHost host("Millimeter");
  // AdoptModel makes the host hold each model as an open document with a handle.
  const DocumentHandle doc = host.AdoptModel(ModelWithPointIn("Verolin"));
  const DocumentHandle foreign = host.AdoptModel(ModelWithPointIn("Other"));
  const ResultsSource source = ResultsSourceOf(&host);

  // The result is optional: empty when there is no document to ask, otherwise a scene or a
  // failure.
  const auto open = source.sceneOfDocument(doc);
  ASSERT_TRUE(open);
  ASSERT_TRUE(open->scene) << open->reason;
  EXPECT_EQ(open->scene->points.size(), 1u);

  const auto withoutSet = source.sceneOfDocument(foreign);
  ASSERT_TRUE(withoutSet);
  EXPECT_FALSE(withoutSet->scene);
  EXPECT_EQ(withoutSet->failure, SceneFailure::kNoResultSet);

  // An empty handle, a source without a host and a closed document all give no answer, not a
  // failure.
  EXPECT_FALSE(source.sceneOfDocument(DocumentHandle{}));
  EXPECT_FALSE(ResultsSourceOf(nullptr).sceneOfDocument(doc));
  // made reports that the document was actually closed.
  EXPECT_TRUE(host.Close(doc).made);
  EXPECT_FALSE(source.sceneOfDocument(doc));
}

TEST_F(ResultsSourceTest, AWorkbooksCellsComeWithTheirNumbersAndFormats) {
  const auto sheets = MakeXlsxSheetHost();
  // The Form1 template is opened from the template folder set at build time.
  const WorkbookHandle book =
      sheets->OpenWorkbook(std::string(VEROLIN_TEMPLATE_DIR) + "/Verolin-Form1.xlsx");
  const SheetHandle sheet = sheets->WorksheetAt(book, 1);
  // "0001" is written as text so its leading zeros survive and it reads back with no number.
  sheets->SetCellText(sheet, 15, 1, "0001");
  // The format is set before the number, in the same order the row writers use.
  sheets->SetNumberFormat(sheet, 15, 5, "0.000_ ");
  sheets->SetCellNumber(sheet, 15, 5, -0.125);
  const fs::path saved = folder_ / "result.xlsx";
  sheets->SaveWorkbookAs(book, saved.string());

  // The saved file is read back with no CAD host.
  const std::vector<SheetCell> cells = ResultsSourceOf(nullptr).worksheetCells(saved.string());
  // A linear search by row and column that returns nullptr when the cell is absent.
  const auto at = [&](int row, int column) -> const SheetCell* {
    for (const SheetCell& c : cells) {
      if (c.row == row && c.column == column) return &c;
    }
    return nullptr;
  };
  ASSERT_NE(at(15, 1), nullptr);
  EXPECT_EQ(at(15, 1)->text, "0001");
  EXPECT_FALSE(at(15, 1)->number);
  const SheetCell* deviation = at(15, 5);
  ASSERT_NE(deviation, nullptr);
  ASSERT_TRUE(deviation->number);
  EXPECT_DOUBLE_EQ(*deviation->number, -0.125);
  EXPECT_EQ(deviation->format, "0.000_ ");
  // Cells of the template the test never touched come back too, such as this header text.
  ASSERT_NE(at(14, 6), nullptr);
  EXPECT_EQ(at(14, 6)->text, "判定");

  // A missing workbook makes the read throw rather than return no cells.
  EXPECT_THROW(ResultsSourceOf(nullptr).worksheetCells((folder_ / "none.xlsx").string()),
               std::exception);
}

}  // namespace
}  // namespace verolin
