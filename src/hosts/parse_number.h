#pragma once
// The one parser of decimal numbers in text: point files, the parameter file, the settings, the
// console options and the result workbook read back all go through it. It does not depend on the
// process's locale.

#include <optional>
#include <string_view>

namespace verolin {

// A text that parses completely as a decimal number: optional sign, digits with an optional
// decimal point and fraction (".5" and "5." included), optional exponent, surrounding blanks
// (spaces and tabs) allowed. Nothing else: no hex, inf, nan, thousands separators or decimal
// comma, and no value too large for a double or too small to be told from zero (1e400, 1e-400).
std::optional<double> ParseNumber(std::string_view text);

}  // namespace verolin
