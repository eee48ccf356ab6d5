#pragma once
// Number texts of the result sheet, written as the spreadsheet formats "0000" and "###.0" show
// them.

#include <string>

namespace verolin {

// "0000": at least four digits with leading zeros (7 -> "0007", 12345 -> "12345").
std::string PointNumberText(int pointNumber);

// "###.0": one decimal and no leading zero (85.7142868 -> "85.7", 100 -> "100.0", 0.5 -> ".5").
// A single holds about seven significant digits; the rate is rounded from those, half away from
// zero, so 0.35 (stored as 0.3499999940) gives ".4".
std::string RateText(float rate);

}  // namespace verolin
