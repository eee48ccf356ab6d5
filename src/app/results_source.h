#pragma once
// What the results view reads through the engines, made here from them and handed to the view by
// the front ends: the scene of a saved result model, the scene of a model document the engine
// still holds open after a run, and the cells of a result workbook. The view itself knows no
// engine.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/result_scene.h"
#include "app/sheet_cell.h"
#include "hosts/cad_host.h"
#include "hosts/handles.h"

namespace verolin {

// Why a model gives no scene.
enum class SceneFailure {
  kUnsupportedFormat,  // the file name's extension names no model format
  kNoResultSet,        // the model has no set "Verolin"
  kNotAModel,          // not a model file, or a damaged one
  kNoFile,
  kUnreadable,  // any other reason
};

struct SceneOrFailure {
  std::optional<ResultScene> scene;
  SceneFailure failure = SceneFailure::kUnreadable;  // when there is no scene
  std::string reason;                                // the engine's words, when there is no scene
};

struct ResultsSource {
  // The scene of a saved result model.
  std::function<SceneOrFailure(const std::string& modelPath)> sceneOfFile;
  // The scene of a model document as the engine holds it now; none when the engine no longer
  // holds that document (or never did).
  std::function<std::optional<SceneOrFailure>(DocumentHandle document)> sceneOfDocument;
  // The cells of the first worksheet of a workbook. Throws std::exception with the reason when
  // the file cannot be read or is not a workbook.
  std::function<std::vector<SheetCell>(const std::string& workbookPath)> worksheetCells;
};

// `cad`: the run's CAD host, whose open documents give the scene of a run that has just ended
// (only the model engine holds documents the view can show), or null. It must outlive the source.
ResultsSource ResultsSourceOf(CadHost* cad);

// The model engine's error number of a model that gives no scene, as the view tells it.
SceneFailure SceneFailureOf(long code);

}  // namespace verolin
