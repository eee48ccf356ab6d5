#pragma once
// Converting a STEP file into the engine's model, as the engine and the separate checker program
// both do it.

#include <string>

#include "hosts/occt/model.h"

namespace verolin::occt {

// Reads the STEP file at `path` into `model`; throws HostError (kErrorNotAModel) when it cannot
// be read, is damaged or holds geometry beyond the engine's range. Damaged files can crash OCCT
// or keep it busy for hours here: see reader_program.h.
void ConvertStepFile(const std::string& path, Model& model);

}  // namespace verolin::occt
