/*
 * Checks a run's file settings in a fixed order and returns the first message: a workbook file
 * name, a model extension the engine writes, regular-file inputs, then that no two of the four
 * paths name one file. SameFile first asks the file system, then compares normalised absolute
 * paths, so files not written yet still match.
 */
#include "run/run_files.h"

#include <filesystem>

#include "run/regular_file.h"
#include "run/result_workbook_path.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

fs::path Normal(const std::string& path, std::error_code& ec) {
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  // weakly_canonical resolves the existing leading part and normalises the rest, so a result file
  // not yet made still compares, e.g. "out/../r1.stp" with "r1.stp".
  return fs::weakly_canonical(absolute, ec);
}

// The engine writes a model in the format its extension names, with the same rule.
bool ModelExtensionWritten(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // Lower-cases ASCII only, so ".STP" is accepted like ".stp".
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == ".step" || ext == ".stp" || ext == ".xbf";
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // A false or failed answer falls through to the path comparison.
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const fs::path na = Normal(a, ec);
  // When a path cannot be normalised, the raw texts are compared.
  if (ec) return a == b;
  const fs::path nb = Normal(b, ec);
  if (ec) return a == b;
  return na == nb;
}

std::string RunFilesProblem(const RunSettings& s) {
  // "out/" would give a workbook named only by its extension, hidden in that folder.
  if (fs::path(s.tResultFile).filename().empty()) {
    return "照合結果ファイルの名前を入力して下さい。";
  }
  if (!ModelExtensionWritten(s.tUpModelName)) {
    return "照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。";
  }
  const struct {
    const char* name;
    const std::string& path;
  } inputs[] = {{"点群ファイル", s.tPointFile}, {"照合元モデル", s.tModelName}};
  for (const auto& input : inputs) {
    const std::string kind = NonRegularFileKind(input.path);
    if (!kind.empty()) return std::string(input.name) + "ではなく" + kind + "です: " + input.path;
  }

  // The derived .xlsx name is compared, not tResultFile itself, since that is the file written.
  const std::string workbook = ResultWorkbookPath(s.tResultFile);
  const std::string workbookName = "照合結果ファイル(" + workbook + ")";
  const std::string retry = "別の名前を指定して下さい。";
  const struct {
    const std::string& first;
    const std::string& second;
    std::string message;
  } pairs[] = {
      {s.tPointFile, s.tModelName,
       "照合元モデルに点群ファイルと同じファイルが指定されています。別のファイルを指定して下さい"
       "。"},
      {s.tPointFile, s.tUpModelName,
       "照合結果モデルに点群ファイルと同じファイルが指定されています。" + retry},
      {s.tModelName, s.tUpModelName,
       "照合結果モデルに照合元モデルと同じファイルが指定されています。" + retry},
      {s.tPointFile, workbook,
       workbookName + "に点群ファイルと同じファイルが指定されています。" + retry},
      {s.tModelName, workbook,
       workbookName + "に照合元モデルと同じファイルが指定されています。" + retry},
      {s.tUpModelName, workbook,
       workbookName + "に照合結果モデルと同じファイルが指定されています。" + retry},
  };
  for (const auto& pair : pairs) {
    if (SameFile(pair.first, pair.second)) return pair.message;
  }
  return {};
}

}  // namespace verolin
