#pragma once
// The boundary to the spreadsheet side: what a result workbook needs, and nothing of a
// spreadsheet application's windows. Rows and columns are 1-based; any operation may throw
// HostError.

#include <cstddef>
#include <string>

#include "hosts/handles.h"

namespace verolin {

inline constexpr int kEdgeLeft = 7;
inline constexpr int kEdgeBottom = 9;
inline constexpr int kEdgeRight = 10;
inline constexpr int kWeightThin = 2;

class SheetHost {
 public:
  virtual ~SheetHost() = default;

  // --- Application
  // Whether a spreadsheet application already holds the workbook at this path open.
  virtual bool IsSpreadsheetRunning(const std::string& workbookPath) = 0;
  // The file that shows it is held open, so the user knows what to close; "" when unknown.
  virtual std::string SpreadsheetLockFile(const std::string& /*workbookPath*/) { return {}; }

  // --- Workbook
  virtual WorkbookHandle OpenWorkbook(const std::string& templatePath) = 0;
  virtual SheetHandle WorksheetAt(WorkbookHandle workbook, int number) = 0;
  // The worksheet the saved workbook opens at.
  virtual void Activate(SheetHandle sheet) = 0;
  // Overwrites an existing file without asking.
  virtual void SaveWorkbookAs(WorkbookHandle workbook, const std::string& path) = 0;
  virtual void SaveWorkbook(WorkbookHandle workbook) = 0;
  // The workbooks the host holds open, and closing every one of them (their handles then fail).
  virtual std::size_t HeldWorkbookCount() const { return 0; }
  virtual void ReleaseWorkbooks() {}

  // --- Cells
  virtual void SetCellText(SheetHandle sheet, int row, int column, const std::string& text) = 0;
  virtual void SetCellNumber(SheetHandle sheet, int row, int column, double value) = 0;
  // NumberFormatLocal, set before the value.
  virtual void SetNumberFormat(SheetHandle sheet, int row, int column,
                               const std::string& format) = 0;
  virtual void SetBorderWeight(SheetHandle sheet, int row, int column, int edge, int weight) = 0;
  // The last row with a value, a formula or a merged area (the end of the used range, leaving
  // out cells that only carry a format); 0 for an empty sheet.
  virtual int LastFilledRow(SheetHandle sheet) = 0;
};

}  // namespace verolin
