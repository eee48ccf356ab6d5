#pragma once
// A spreadsheet host for tests: keeps cells, formats and borders in memory, records calls and can
// fail on demand.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "fakes/call_failer.h"
#include "hosts/sheet_host.h"

namespace verolin::testing {

class FakeSheetHost : public SheetHost {
 public:
  using CellValue = std::variant<std::monostate, std::string, double>;
  struct Cell {
    CellValue value;
    std::string format;
    std::map<int, int> borders;  // edge -> weight
  };

  bool IsSpreadsheetRunning(const std::string& workbookPath) override;
  WorkbookHandle OpenWorkbook(const std::string& templatePath) override;
  SheetHandle WorksheetAt(WorkbookHandle workbook, int number) override;
  void Activate(SheetHandle sheet) override;
  void SaveWorkbookAs(WorkbookHandle workbook, const std::string& path) override;
  void SaveWorkbook(WorkbookHandle workbook) override;
  void SetCellText(SheetHandle sheet, int row, int column, const std::string& text) override;
  void SetCellNumber(SheetHandle sheet, int row, int column, double value) override;
  void SetNumberFormat(SheetHandle sheet, int row, int column, const std::string& format) override;
  void SetBorderWeight(SheetHandle sheet, int row, int column, int edge, int weight) override;
  // The larger of templateFilledRow and the last row written with a value.
  int LastFilledRow(SheetHandle sheet) override;

  // Cell of the active sheet; a default Cell when never written.
  Cell CellOf(int row, int column) const;
  std::string TextAt(int row, int column) const;
  double NumberAt(int row, int column) const;  // NaN when not a number

  // Cell operations in call order, failing ones included; edge is 0 except for borders.
  struct CellCall {
    std::string operation;
    int row = 0;
    int column = 0;
    int edge = 0;
    friend bool operator==(const CellCall&, const CellCall&) = default;
  };
  std::vector<CellCall> cellCalls;
  std::vector<std::uint64_t> activatedSheets;  // handle ids given to Activate, in order

  CallFailer failer;
  bool running = false;  // answer of IsSpreadsheetRunning
  std::string openedTemplate;
  int templateFilledRow = 0;  // the last filled row of the template's sheet
  std::vector<std::string> savedAs;
  int saveCount = 0;
  std::map<std::pair<int, int>, Cell> cells;  // (row, column) -> cell of sheet 1
};

}  // namespace verolin::testing
