#pragma once
// Model files: STEP (.step, .stp) and the engine's binary XCAF document (.xbf), chosen by the
// file's extension (any case). Both throw HostError with a description a user can act on.

#include <memory>
#include <string>

#include "hosts/occt/model.h"

namespace verolin::occt {

enum class ModelFormat { kStep, kEngineDocument, kUnknown };

// From the extension of the file name.
ModelFormat FormatOfPath(const std::string& path);

// Reads a model; it has at least one axis system afterwards.
std::unique_ptr<Model> ReadModelFile(const std::string& path);

struct WriteOptions {
  // Length unit written into STEP files: "MM" or "INCH" (the coordinates are converted).
  std::string stepUnit = "MM";
};

// Writes the model in the format its extension names, through a temporary file in the same
// folder that replaces the target only once complete.
void WriteModelFile(const Model& model, const std::string& path, const WriteOptions& options = {});

}  // namespace verolin::occt
