/*
 * Converts between 1-based row and column numbers and A1-style cell names, and parses a single
 * cell or a range into corners ordered top-left to bottom-right.
 */
#include "hosts/xlsx/cell_reference.h"

#include <algorithm>

namespace verolin::xlsx {

std::string ColumnName(int column) {
  std::string name;
  while (column > 0) {
    // Bijective base 26: subtracting 1 before each step maps 26 to "Z" and 27 to "AA"; e.g. 28
    // gives rem 1 ("B"), then column 1 gives "A", so "AB". A column of 0 or less gives an empty
    // string.
    const int rem = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + rem));
    column = (column - 1) / 26;
  }
  return name;
}

std::string CellName(int row, int column) {
  return ColumnName(column) + std::to_string(row);
}

std::optional<CellPosition> ParseCellName(std::string_view name) {
  std::size_t i = 0;
  // An optional "$" may stand before the letters and before the digits; letters may be in either
  // case.
  if (i < name.size() && name[i] == '$') ++i;
  long column = 0;
  const std::size_t letters = i;
  while (i < name.size() &&
         ((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) {
    const char upper = name[i] >= 'a' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    column = column * 26 + (upper - 'A' + 1);
    // Rejected as soon as the limit is passed, so the running value never overflows.
    if (column > kMaxColumn) return std::nullopt;
    ++i;
  }
  if (i == letters) return std::nullopt;
  if (i < name.size() && name[i] == '$') ++i;
  long row = 0;
  const std::size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
    row = row * 10 + (name[i] - '0');
    if (row > kMaxRow) return std::nullopt;
    ++i;
  }
  // Rejects a missing row, trailing characters and row 0.
  if (i == digits || i != name.size() || row < 1) return std::nullopt;
  return CellPosition{static_cast<int>(row), static_cast<int>(column)};
}

std::optional<CellRange> ParseCellRange(std::string_view ref) {
  const auto colon = ref.find(':');
  const auto first = ParseCellName(ref.substr(0, colon));
  if (!first) return std::nullopt;
  // Without a colon the range is the one cell.
  if (colon == std::string_view::npos) return CellRange{*first, *first};
  const auto last = ParseCellName(ref.substr(colon + 1));
  if (!last) return std::nullopt;
  // The corners are normalised, so "C5:A1" gives A1 to C5.
  return CellRange{{std::min(first->row, last->row), std::min(first->column, last->column)},
                   {std::max(first->row, last->row), std::max(first->column, last->column)}};
}

}  // namespace verolin::xlsx
