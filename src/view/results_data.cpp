#include "view/results_data.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>

#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "workbook/result_workbook_files.h"

namespace verolin {
namespace {

namespace fs = std::filesystem;

// Only folders of a sensible size are searched for the workbook of a model.
constexpr int kMostWorkbooksSearched = 200;

std::string SamePathKey(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : p.string();
}

void TakeScene(ResultsData& data, const occt::Model& model) {
  try {
    data.scene = SceneOf(model);
  } catch (const HostError& e) {
    data.modelProblem = ModelProblemText(data.modelPath, e.code(), e.what());
  }
}

void ReadScene(ResultsData& data) {
  try {
    TakeScene(data, *occt::ReadModelFile(data.modelPath));
  } catch (const HostError& e) {
    data.modelProblem = ModelProblemText(data.modelPath, e.code(), e.what());
  }
}

void ReadSheet(ResultsData& data) {
  try {
    data.sheet = ReadResultWorkbook(data.workbookPath);
  } catch (const std::exception& e) {
    data.sheetProblem = "照合結果リストを読めません。\n" + data.workbookPath + "\n" + e.what();
  }
}

void MatchRows(ResultsData& data) {
  if (data.scene && data.sheet) data.rowPoints = PointsOfRows(*data.scene, data.sheet->rows);
}

// The rows of the workbook when its header names the model (read once: the rows are kept).
std::optional<ResultSheet> SheetNamingModel(const std::string& workbook,
                                            const std::string& modelKey) {
  try {
    ResultSheet sheet = ReadResultWorkbook(workbook);
    if (!sheet.modelPath.empty() && SamePathKey(sheet.modelPath) == modelKey) return sheet;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

std::string ModelProblemText(const std::string& path, long code, const std::string& reason) {
  std::string what;
  switch (code) {
    case occt::kErrorUnsupportedFormat:
      what = "照合結果モデルは .xbf, .step, .stp のファイルです。";
      break;
    case occt::kErrorNotFound:
      what = "形状セット \"Verolin\" がありません。照合結果モデルではありません。";
      break;
    case occt::kErrorNotAModel:
      what = "モデルファイルではないか、壊れています。";
      break;
    case ENOENT:
      what = "ファイルがありません。";
      break;
    default:
      what = "ファイルを読めません。";
      break;
  }
  return "照合結果モデルを開けません。" + what + "\n" + path + "\n" + reason;
}

ResultsData ResultsOfRun(const RunSettings& settings, const RunReport& written, CadHost& cad) {
  ResultsData data;
  data.settings = settings;
  data.run = written;
  data.modelPath = settings.tUpModelName;
  auto* engine = dynamic_cast<occt::OcctCadHost*>(&cad);
  // Only the document this run opened holds this run's marks; a file of the same name that the
  // run did not write is an earlier run's.
  const occt::Model* open = nullptr;
  if (engine != nullptr && written.modelDocument) {
    try {
      open = &engine->ModelOf(written.modelDocument);
    } catch (const HostError&) {  // closed in Step 8
    }
  }
  if (open != nullptr) {
    TakeScene(data, *open);
  } else if (!written.model.empty()) {
    data.modelPath = written.model;
    ReadScene(data);
  } else {
    data.modelProblem = "照合結果モデルはこの照合では保存されていません。\n" + data.modelPath;
  }
  if (!written.workbook.empty()) {
    data.workbookPath = written.workbook;
    ReadSheet(data);
  } else {
    data.sheetProblem = "照合結果リストはこの照合では保存されていません。\n" +
                        ResultWorkbookPath(settings.tResultFile);
  }
  MatchRows(data);
  return data;
}

ResultsData ResultsOfModelFile(const std::string& modelPath, const std::string& otherWorkbook) {
  ResultsData data;
  data.modelPath = modelPath;
  ReadScene(data);
  if (!data.scene) return data;

  const std::string key = SamePathKey(modelPath);
  std::vector<std::string> candidates;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(modelPath).parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".xlsx" && !it->path().filename().string().starts_with("~$") &&
        !it->path().filename().string().starts_with(".~lock")) {
      candidates.push_back(it->path().string());
    }
    if (static_cast<int>(candidates.size()) >= kMostWorkbooksSearched) break;
  }
  std::sort(candidates.begin(), candidates.end());
  if (!otherWorkbook.empty()) candidates.push_back(otherWorkbook);
  for (const std::string& c : candidates) {
    data.sheet = SheetNamingModel(c, key);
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
