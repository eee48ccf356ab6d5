#pragma once
// The text entries a run writes into the parameter file and the workbook must be text: valid
// UTF-8 without control characters. Such an entry is refused at input by its name instead of
// being written as bytes that come back as mojibake or break a workbook.

#include <string>

#include "run/run_settings.h"

namespace verolin {

// The message naming the first entry, in the main window's order, that is not usable text
// (IsUsableText); empty when every entry is.
std::string UnusableEntryMessage(const RunSettings& settings);

}  // namespace verolin
