#pragma once
// The parameter file: the text entries of the last run that passed validation, 43 fixed lines,
// CR LF, written as UTF-8 (CP932 is also read). It doubles as the memory of the last entries.

#include <map>
#include <string>

#include "run/run_settings.h"

namespace verolin {

// Writes the 43 lines, replacing the file atomically. Throws HostError (description, errno).
void WriteParameterFile(const std::string& path, const RunSettings& settings,
                        const TextAttributes& attributes);

// The 43 lines as one text, for writing and for tests.
std::string ParameterFileText(const RunSettings& settings, const TextAttributes& attributes);

// Key (without padding) -> value text of its last line. Empty when the file is missing.
std::map<std::string, std::string> ReadParameterFile(const std::string& path);

// Puts the values read into the text entries and the text attributes, as the program does at
// start-up. FontSize and Hikidasi keep their value when the text does not convert.
void ApplyParameterValues(const std::map<std::string, std::string>& values, RunSettings& settings,
                          TextAttributes& attributes);

}  // namespace verolin
