#pragma once
// A1-style cell names.

#include <optional>
#include <string>
#include <string_view>

namespace verolin::xlsx {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

struct CellPosition {
  int row = 0;     // 1-based
  int column = 0;  // 1-based
};

struct CellRange {
  CellPosition first;
  CellPosition last;
  bool Contains(int row, int column) const {
    return row >= first.row && row <= last.row && column >= first.column && column <= last.column;
  }
  bool IsSingleCell() const { return first.row == last.row && first.column == last.column; }
};

// "A" for 1, "Z" for 26, "AA" for 27.
std::string ColumnName(int column);

// "B15" for (15, 2).
std::string CellName(int row, int column);

// "B15" or "$B$15"; nothing when malformed or outside the sheet.
std::optional<CellPosition> ParseCellName(std::string_view name);

// "B2:D3" or one cell "B2"; nothing when malformed.
std::optional<CellRange> ParseCellRange(std::string_view ref);

}  // namespace verolin::xlsx
