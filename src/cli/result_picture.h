#pragma once
// --picture: the 3-D view of the run's result model saved as a PNG picture; --report: the report
// of the run as a PDF file.

#include <string>

#include "hosts/cad_host.h"
#include "run/app_state.h"
#include "run/run_settings.h"

namespace verolin {

// Empty on success, else why no picture was written (Japanese). `written`: the result files the
// run wrote. `colourMap`: the points in the deviation colour map (when the rows give a band).
std::string WriteResultPicture(const RunSettings& settings, const RunReport& written, CadHost& cad,
                               const std::string& pngPath, bool colourMap = false);

// Empty on success, else why no report was written (Japanese). Without a display the report has
// no picture and says so. `colourMap`: the picture in the colour map, with its colour bar.
std::string WriteResultReport(const RunSettings& settings, const RunReport& run, CadHost& cad,
                              const std::string& pdfPath, bool colourMap = false);

}  // namespace verolin
