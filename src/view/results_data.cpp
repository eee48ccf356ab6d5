/*
 * Gathers what a results window shows, from either a finished run or a saved result model chosen
 * by the user. Both paths fill a ResultsData the same way: take the scene or its failure text,
 * read the workbook or record why not, then match rows to scene points. The matching step needs
 * both the scene and the sheet. Every read goes through ResultsSource. Workbook errors arrive as
 * exceptions and become Japanese problem text, so neither entry point throws for an unreadable
 * workbook.
 */
#include "view/results_data.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "workbook/result_workbook_files.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;

// Only folders of a sensible size are searched for the workbook of a model.
constexpr int kMostWorkbooksSearched = 200;

// Compares paths in their weakly canonical form, so different spellings of one file give the same
// key. On a filesystem error the path is returned as given.
std::string SamePathKey(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : p.string();
}

// Exactly one of scene and modelProblem is filled, according to the read's outcome.
void TakeScene(ResultsData& data, SceneOrFailure read) {
  if (read.scene) {
    data.scene = std::move(read.scene);
  } else {
    data.modelProblem = ModelProblemText(data.modelPath, read.failure, read.reason);
  }
}

void ReadSheet(const ResultsSource& source, ResultsData& data) {
  try {
    data.sheet = ReadResultWorkbook(source, data.workbookPath);
  } catch (const std::exception& e) {
    data.sheetProblem = "照合結果リストを読めません。\n" + data.workbookPath + "\n" + e.what();
  }
}

void MatchRows(ResultsData& data) {
  // rowPoints stays empty unless both scene and sheet are present, so its users check its size
  // before indexing.
  if (data.scene && data.sheet) data.rowPoints = PointsOfRows(*data.scene, data.sheet->rows);
}

// The rows of the workbook when its header names the model (read once: the rows are kept).
std::optional<ResultSheet> SheetNamingModel(const ResultsSource& source,
                                            const std::string& workbook,
                                            const std::string& modelKey) {
  try {
    ResultSheet sheet = ReadResultWorkbook(source, workbook);
    // A header without a model path, or one naming another model, rejects the workbook. A parse
    // failure is swallowed, so the search moves on to the next candidate.
    if (!sheet.modelPath.empty() && SamePathKey(sheet.modelPath) == modelKey) return sheet;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

ResultSheet ReadResultWorkbook(const ResultsSource& source, const std::string& path) {
  return ParseResultSheet(source.worksheetCells(path));
}

std::string ModelProblemText(const std::string& path, SceneFailure failure,
                             const std::string& reason) {
  std::string what;
  switch (failure) {
    case SceneFailure::kUnsupportedFormat:
      what = "照合結果モデルは .xbf, .step, .stp のファイルです。";
      break;
    case SceneFailure::kNoResultSet:
      what = "形状セット \"Verolin\" がありません。照合結果モデルではありません。";
      break;
    case SceneFailure::kNotAModel:
      what = "モデルファイルではないか、壊れています。";
      break;
    case SceneFailure::kNoFile:
      what = "ファイルがありません。";
      break;
    case SceneFailure::kUnreadable:
      what = "ファイルを読めません。";
      break;
  }
  return "照合結果モデルを開けません。" + what + "\n" + path + "\n" + reason;
}

ResultsData ResultsOfRun(const ResultsSource& source, const RunSettings& settings,
                         const RunReport& written) {
  ResultsData data;
  data.settings = settings;
  data.run = written;
  // Starts from the settings' model name, so the problem text names a path even when the run saved
  // no model. It is replaced below by the written path when there is one.
  data.modelPath = settings.tUpModelName;
  // Only the document this run opened holds this run's marks; a file of the same name that the
  // run did not write is an earlier run's.
  std::optional<SceneOrFailure> open;
  // An open document takes priority over the saved file. When sceneOfDocument yields nothing, the
  // saved file is tried, and failing that, a problem is recorded.
  if (written.modelDocument) open = source.sceneOfDocument(written.modelDocument);
  if (open) {
    TakeScene(data, std::move(*open));
  } else if (!written.model.empty()) {
    data.modelPath = written.model;
    TakeScene(data, source.sceneOfFile(data.modelPath));
  } else {
    data.modelProblem = "照合結果モデルはこの照合では保存されていません。\n" + data.modelPath;
  }
  if (!written.workbook.empty()) {
    data.workbookPath = written.workbook;
    ReadSheet(source, data);
  } else {
    // The path shown is where the configured result file would put the workbook, as computed by
    // ResultWorkbookPath.
    data.sheetProblem = "照合結果リストはこの照合では保存されていません。\n" +
                        ResultWorkbookPath(settings.tResultFile);
  }
  MatchRows(data);
  return data;
}

ResultsData ResultsOfModelFile(const ResultsSource& source, const std::string& modelPath,
                               const std::string& otherWorkbook) {
  ResultsData data;
  data.modelPath = modelPath;
  TakeScene(data, source.sceneOfFile(modelPath));
  // Without a scene there is nothing to match rows to, so the workbook search is skipped and
  // sheetProblem stays empty.
  if (!data.scene) return data;

  const std::string key = SamePathKey(modelPath);
  std::vector<std::string> candidates;
  std::error_code ec;
  // Lists the model's folder through error codes instead of exceptions, so an error ends the
  // listing with whatever was collected. Spreadsheet lock files with a ~$ or .~lock prefix are
  // skipped, and at most kMostWorkbooksSearched candidates are taken.
  for (fs::directory_iterator it(fs::path(modelPath).parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".xlsx" && !it->path().filename().string().starts_with("~$") &&
        !it->path().filename().string().starts_with(".~lock")) {
      candidates.push_back(it->path().string());
    }
    if (static_cast<int>(candidates.size()) >= kMostWorkbooksSearched) break;
  }
  // Sorting makes the choice depend on names rather than directory order. otherWorkbook is
  // appended after the sort, so it is tried last.
  std::sort(candidates.begin(), candidates.end());
  if (!otherWorkbook.empty()) candidates.push_back(otherWorkbook);
  // Each candidate is parsed in full. The first whose header names this model wins, and its parsed
  // rows are kept without a second read.
  for (const std::string& c : candidates) {
    data.sheet = SheetNamingModel(source, c, key);
    if (data.sheet) {
      data.workbookPath = c;
      break;
    }
  }
  if (!data.sheet) {
    data.sheetProblem = "この照合結果モデルの照合結果リスト (.xlsx) が見つかりません。";
  }
  MatchRows(data);
  return data;
}

}  // namespace verolin
