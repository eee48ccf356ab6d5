#pragma once
// The header block of the result sheet: one text per row in column C from row 5 on.

#include <string>
#include <vector>

#include "run/run_settings.h"

namespace verolin {

inline constexpr int kHeaderFirstRow = 5;
inline constexpr int kHeaderColumn = 3;
inline constexpr const char* kHeaderPrefix = "： ";

// Shape measurement: date, inspector, drawing number, tolerance, probe radius, point file, model,
// result model (rows 5 to 12). Hole position: the same without the probe radius (rows 5 to 11).
// Every text starts with "： "; the values are the texts as entered.
std::vector<std::string> HeaderTexts(const RunSettings& settings, const std::string& today);

}  // namespace verolin
