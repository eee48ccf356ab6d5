/*
 * Builds the results view's readers from the engines. Scene reads turn a HostError into a
 * SceneOrFailure that carries a SceneFailure, mapped from the error code, and the engine's
 * message. A file is read into a model first, while a document is looked up in the live OCCT host.
 * Worksheet cells are copied from the xlsx reader into SheetCell records.
 */
#include "app/results_source.h"

#include <cerrno>
#include <utility>

#include "app/scene_of_model.h"
#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/xlsx/read_worksheet.h"

namespace verolin {
namespace {

// Catches errors from building the scene, such as a model without the set "Verolin", which arrives
// as kErrorNotFound and becomes kNoResultSet.
SceneOrFailure SceneOrFailureOf(const occt::Model& model) {
  SceneOrFailure read;
  try {
    read.scene = SceneOfModel(model);
  } catch (const HostError& e) {
    read.failure = SceneFailureOf(e.code());
    read.reason = e.what();
  }
  return read;
}

SceneOrFailure SceneOfFile(const std::string& path) {
  try {
    // Read failures, such as a missing file, are caught here; a failure while building the scene
    // is caught inside SceneOrFailureOf.
    return SceneOrFailureOf(*occt::ReadModelFile(path));
  } catch (const HostError& e) {
    return SceneOrFailure{std::nullopt, SceneFailureOf(e.code()), e.what()};
  }
}

std::vector<SheetCell> WorksheetCells(const std::string& path) {
  std::vector<SheetCell> cells;
  // Iterating by non-const reference lets the text and format strings be moved instead of copied.
  for (xlsx::CellContent& c : xlsx::ReadFirstWorksheet(path)) {
    cells.push_back({c.row, c.column, std::move(c.text), c.number, std::move(c.format)});
  }
  return cells;
}

}  // namespace

SceneFailure SceneFailureOf(long code) {
  switch (code) {
    case occt::kErrorUnsupportedFormat:
      return SceneFailure::kUnsupportedFormat;
    case occt::kErrorNotFound:
      return SceneFailure::kNoResultSet;
    case occt::kErrorNotAModel:
      return SceneFailure::kNotAModel;
    // A plain errno value maps to kNoFile, so a missing file is told apart from an unreadable one.
    case ENOENT:
      return SceneFailure::kNoFile;
    default:
      return SceneFailure::kUnreadable;
  }
}

ResultsSource ResultsSourceOf(CadHost* cad) {
  ResultsSource source;
  source.sceneOfFile = SceneOfFile;
  // The cast gives null for any CadHost that is not the OCCT host, and every lookup then returns
  // no scene.
  source.sceneOfDocument = [engine = dynamic_cast<occt::OcctCadHost*>(cad)](
                               DocumentHandle document) -> std::optional<SceneOrFailure> {
    if (engine == nullptr || !document) return std::nullopt;
    const occt::Model* model = nullptr;
    try {
      model = &engine->ModelOf(document);
    } catch (const HostError&) {  // closed at the end of the run
      return std::nullopt;
    }
    return SceneOrFailureOf(*model);
  };
  source.worksheetCells = WorksheetCells;
  return source;
}

}  // namespace verolin
