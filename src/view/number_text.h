#pragma once
// A number as a spreadsheet shows it in its cell's number format, so that the table reads like
// the result workbook (three decimals for millimetres, four for inches).

#include <string>

namespace verolin {

// Fixed-point formats ("0.000_ ", "#,##0.00") give their number of decimals; any other format
// ("General", none, percent, exponent) shows the number as General does. Padding ("_ ") and
// thousands separators are left out; a value that rounds to zero shows no minus sign.
std::string ShownNumber(double value, const std::string& format);

// The number of decimals a fixed-point format shows, or -1 for any other.
int DecimalsOf(const std::string& format);

}  // namespace verolin
