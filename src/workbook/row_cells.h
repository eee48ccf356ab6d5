#pragma once
// Writes the cells of one result row under the row's failure rule: with `ignoreFailures` a
// failing sheet call is skipped and the next one is made (the row may lack cells); without it the
// first HostError propagates.

#include <string>

#include "hosts/sheet_host.h"

namespace verolin {

// "0.000_ " for millimetres (unitFlag 1), "0.0000_ " for inches (unitFlag 2).
std::string UnitNumberFormat(int unitFlag);

struct RowCells {
  SheetHost& host;
  SheetHandle sheet;
  int row = 0;
  bool ignoreFailures = false;

  void Text(int column, const std::string& text) const;
  void Number(int column, double value) const;
  void Format(int column, const std::string& format) const;
  // Thin left, right and bottom edges, in that order, on columns 1..lastColumn.
  void Borders(int lastColumn) const;
};

}  // namespace verolin
