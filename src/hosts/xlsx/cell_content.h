#pragma once
// What a reader sees in one worksheet cell: its text, and its number with its format when it
// holds one.

#include <optional>
#include <string>

namespace verolin::xlsx {

struct CellContent {
  int row = 0;  // 1-based
  int column = 0;
  std::string text;              // shared, inline or formula text; a number's stored digits
  std::optional<double> number;  // numeric cells only
  std::string format;            // number format code of a numeric cell ("0.000_ ", "General")
};

}  // namespace verolin::xlsx
