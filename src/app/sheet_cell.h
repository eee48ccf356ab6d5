#pragma once
// One worksheet cell of a result workbook, as the results view receives it from the app layer.

#include <optional>
#include <string>

namespace verolin {

// What one worksheet cell holds, as the workbook engine reads it.
struct SheetCell {
  int row = 0;  // 1-based
  int column = 0;
  std::string text;              // shared, inline or formula text; a number's stored digits
  std::optional<double> number;  // numeric cells only
  std::string format;            // number format code of a numeric cell ("0.000_ ", "General")
};

}  // namespace verolin
