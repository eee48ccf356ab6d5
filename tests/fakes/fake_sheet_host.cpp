/*
 * Implements the in-memory spreadsheet host. Every call passes through failer under its own name,
 * so a test can make it fail on demand, and then stores its effect in public fields the test reads
 * back. Cell operations are logged in cellCalls before the failer runs, so a failed write still
 * appears there while the cell stays unchanged. Handles carry no state: OpenWorkbook gives id 1,
 * WorksheetAt echoes the number it is given, and `cells` holds one sheet.
 */
#include "fakes/fake_sheet_host.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace verolin::testing {

bool FakeSheetHost::IsSpreadsheetRunning(const std::string&) {
  failer.Record("IsSpreadsheetRunning");
  return running;
}
WorkbookHandle FakeSheetHost::OpenWorkbook(const std::string& templatePath) {
  failer.Record("OpenWorkbook");
  openedTemplate = templatePath;
  return WorkbookHandle{1};
}
SheetHandle FakeSheetHost::WorksheetAt(WorkbookHandle, int number) {
  failer.Record("WorksheetAt");
  return SheetHandle{static_cast<std::uint64_t>(number)};
}
void FakeSheetHost::Activate(SheetHandle sheet) {
  failer.Record("Activate");
  activatedSheets.push_back(sheet.id);
}
void FakeSheetHost::SaveWorkbookAs(WorkbookHandle, const std::string& path) {
  failer.Record("SaveWorkbookAs");
  savedAs.push_back(path);
}
void FakeSheetHost::SaveWorkbook(WorkbookHandle) {
  failer.Record("SaveWorkbook");
  ++saveCount;
}
void FakeSheetHost::SetCellText(SheetHandle, int row, int column, const std::string& text) {
  // The call is logged before the failer, so cellCalls lists failing calls too.
  cellCalls.push_back({"SetCellText", row, column, 0});
  failer.Record("SetCellText");
  // operator[] creates the cell on its first write. Text replaces any number but keeps the cell's
  // format and borders.
  cells[{row, column}].value = text;
}
void FakeSheetHost::SetCellNumber(SheetHandle, int row, int column, double value) {
  cellCalls.push_back({"SetCellNumber", row, column, 0});
  failer.Record("SetCellNumber");
  cells[{row, column}].value = value;
}
void FakeSheetHost::SetNumberFormat(SheetHandle, int row, int column, const std::string& format) {
  cellCalls.push_back({"SetNumberFormat", row, column, 0});
  failer.Record("SetNumberFormat");
  cells[{row, column}].format = format;
}
void FakeSheetHost::SetBorderWeight(SheetHandle, int row, int column, int edge, int weight) {
  cellCalls.push_back({"SetBorderWeight", row, column, edge});
  failer.Record("SetBorderWeight");
  cells[{row, column}].borders[edge] = weight;
}

int FakeSheetHost::LastFilledRow(SheetHandle) {
  failer.Record("LastFilledRow");
  int last = templateFilledRow;
  for (const auto& [at, cell] : cells) {
    // Only cells holding a value count. A cell with only a format or borders does not raise the
    // result. For example, template row 4 and text written at row 9 give 9.
    if (!std::holds_alternative<std::monostate>(cell.value)) last = std::max(last, at.first);
  }
  return last;
}

FakeSheetHost::Cell FakeSheetHost::CellOf(int row, int column) const {
  auto it = cells.find({row, column});
  // An unwritten cell yields a default Cell, and `cells` does not grow.
  return it == cells.end() ? Cell{} : it->second;
}
std::string FakeSheetHost::TextAt(int row, int column) const {
  const Cell c = CellOf(row, column);
  const auto* s = std::get_if<std::string>(&c.value);
  return s != nullptr ? *s : std::string{};
}
double FakeSheetHost::NumberAt(int row, int column) const {
  const Cell c = CellOf(row, column);
  const auto* d = std::get_if<double>(&c.value);
  // Because NaN never compares equal, tests must check the result with isnan.
  return d != nullptr ? *d : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace verolin::testing
