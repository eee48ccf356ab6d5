#pragma once
// Number texts of the run log, the parameter file and the workbook. Reading a number is
// ParseNumber's (hosts/parse_number.h).

#include <ctime>
#include <string>

namespace verolin {

// General conversion: point as decimal mark, no separators, up to 15 significant digits
// (3.5, 10, 0.1, 1E-05).
std::string FormatGeneral(double value);

// Fixed form "0.000000": six decimals.
std::string FormatFixed6(double value);

// "yyyy-mm-dd h:m:s": hour, minute and second without leading zeros (2026-03-05 9:7:3).
std::string FormatLogTimeStamp(const std::tm& time);
// The same for the local time now.
std::string LogTimeStamp();

// Local date as "yyyy-mm-dd".
std::string TodayIso();

}  // namespace verolin
