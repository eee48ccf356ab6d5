#pragma once
// The parameter file: the text entries of the last run that passed validation, 43 fixed lines,
// CR LF, written as UTF-8 (CP932 is also read). It doubles as the memory of the last entries.

#include <string>
#include <utility>
#include <vector>

#include "run/run_settings.h"

namespace verolin {

// Writes the 43 lines, replacing the file atomically. Throws HostError (description, errno).
void WriteParameterFile(const std::string& path, const RunSettings& settings,
                        const TextAttributes& attributes);

// The 43 lines as one text, for writing and for tests.
std::string ParameterFileText(const RunSettings& settings, const TextAttributes& attributes);

// (key without padding, value text) for every entry line, in file order; each line is decoded
// on its own (UTF-8, else CP932, else left as bytes). Empty when the file is missing or
// unreadable, and when it is not a regular file, which is never opened: then `refusal` (when
// given) receives a message naming it.
using ParameterEntries = std::vector<std::pair<std::string, std::string>>;
ParameterEntries ReadParameterFile(const std::string& path, std::string* refusal = nullptr);

// Puts the entries into the text entries and the text attributes line by line, as the program
// does at start-up: a later line of the same key wins, except that a FontSize or Hikidasi text
// that does not convert, or a FontType that is not valid text, is ignored and the value before
// it stays.
void ApplyParameterValues(const ParameterEntries& entries, RunSettings& settings,
                          TextAttributes& attributes);

}  // namespace verolin
