#pragma once
// Converting an engine document (.xbf) into the engine's model, as the engine and the separate
// document checker both do it.

#include <string>

#include "hosts/occt/model.h"

namespace verolin::occt {

// Reads the document at `path` into `model`; throws HostError (kErrorNotAModel) when OCCT refuses
// it. Damaged files can crash OCCT here: see reader_program.h.
void ConvertEngineDocument(const std::string& path, Model& model);

}  // namespace verolin::occt
