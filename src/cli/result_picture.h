#pragma once
// --picture: the 3-D view of the run's result model saved as a PNG picture.

#include <string>

#include "hosts/cad_host.h"
#include "run/app_state.h"
#include "run/run_settings.h"

namespace verolin {

// Empty on success, else why no picture was written (Japanese). `written`: the result files the
// run wrote.
std::string WriteResultPicture(const RunSettings& settings, const RunFiles& written, CadHost& cad,
                               const std::string& pngPath);

}  // namespace verolin
