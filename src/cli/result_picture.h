#pragma once
// --picture: the 3-D view of the run's result model saved as a PNG picture; --report: the report
// of the run as a PDF file.

#include <string>

#include "hosts/cad_host.h"
#include "run/app_state.h"
#include "run/run_settings.h"

namespace verolin {

// Empty on success, else why no picture was written (Japanese). `written`: the result files the
// run wrote.
std::string WriteResultPicture(const RunSettings& settings, const RunReport& written, CadHost& cad,
                               const std::string& pngPath);

// Empty on success, else why no report was written (Japanese). Without a display the report has
// no picture and says so.
std::string WriteResultReport(const RunSettings& settings, const RunReport& run, CadHost& cad,
                              const std::string& pdfPath);

}  // namespace verolin
