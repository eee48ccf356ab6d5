#pragma once
// Checks on the files a run reads and writes, made before anything is written: the result
// workbook needs a file name, the result model a format the engine writes, the inputs must be
// regular files (a FIFO would make the run wait for ever), and no two of the point file, the
// model, the result model and the result workbook may be one file (a run would replace its own
// input, or one result with the other).

#include <string>

#include "run/run_settings.h"

namespace verolin {

// The message of the first failing check, or empty.
std::string RunFilesProblem(const RunSettings& settings);

// Whether two paths name one file: the same file reached by another spelling or a link, or, for
// a file not there yet, the same absolute path once normalised.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace verolin
