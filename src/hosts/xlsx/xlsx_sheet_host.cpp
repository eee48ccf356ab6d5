/*
 * Adapts XlsxWorkbook to SheetHost through numeric handles. Workbooks and worksheets take their
 * ids from the one counter nextId_, so no id names both and none is given twice. A sheet handle
 * maps to a workbook id and a worksheet number. Every cell call resolves it through RefOf and then
 * WorkbookOf, so an unknown or released handle throws kBadRequest before any cell is touched.
 * ReleaseWorkbooks empties all three maps together, so no sheet handle is left pointing at a
 * workbook that is gone.
 */
#include "hosts/xlsx/xlsx_sheet_host.h"

#include "hosts/xlsx/lock_file.h"
#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {

// The xlsx:: qualification picks the namespace's free function; an unqualified call would find
// this member of the same name and recurse.
std::string XlsxSheetHost::SpreadsheetLockFile(const std::string& workbookPath) {
  return xlsx::SpreadsheetLockFile(workbookPath);
}

bool XlsxSheetHost::IsSpreadsheetRunning(const std::string& workbookPath) {
  return HasSpreadsheetLockFile(workbookPath);
}

WorkbookHandle XlsxSheetHost::OpenWorkbook(const std::string& templatePath) {
  // Open throws on a bad package before an id is taken, so a failed open uses no id and leaves
  // workbooks_ unchanged.
  auto book = XlsxWorkbook::Open(templatePath);
  const std::uint64_t id = nextId_++;
  workbooks_.emplace(id, std::move(book));
  return WorkbookHandle{id};
}

XlsxWorkbook& XlsxSheetHost::WorkbookOf(WorkbookHandle workbook) {
  const auto it = workbooks_.find(workbook.id);
  if (it == workbooks_.end()) ThrowXlsxError("no such workbook is open", kBadRequest);
  return *it->second;
}

// The same workbook and worksheet number always give the same handle. The first request allocates
// an id and records it in both maps; later requests find it in sheetIds_.
SheetHandle XlsxSheetHost::HandleFor(std::uint64_t workbook, int number) {
  const auto key = std::make_pair(workbook, number);
  if (const auto it = sheetIds_.find(key); it != sheetIds_.end()) return SheetHandle{it->second};
  const std::uint64_t id = nextId_++;
  sheetIds_.emplace(key, id);
  sheets_.emplace(id, SheetRef{workbook, number});
  return SheetHandle{id};
}

XlsxSheetHost::SheetRef XlsxSheetHost::RefOf(SheetHandle sheet) const {
  const auto it = sheets_.find(sheet.id);
  if (it == sheets_.end()) ThrowXlsxError("no such worksheet is open", kBadRequest);
  return it->second;
}

// The range is checked before HandleFor, so an out-of-range number never allocates a handle.
SheetHandle XlsxSheetHost::WorksheetAt(WorkbookHandle workbook, int number) {
  XlsxWorkbook& book = WorkbookOf(workbook);
  if (number < 1 || number > book.WorksheetCount()) {
    ThrowXlsxError("the workbook has no worksheet " + std::to_string(number), kNotFound);
  }
  return HandleFor(workbook.id, number);
}

void XlsxSheetHost::Activate(SheetHandle sheet) {
  const SheetRef ref = RefOf(sheet);
  WorkbookOf(WorkbookHandle{ref.workbook}).SetActiveWorksheet(ref.number);
}

void XlsxSheetHost::SaveWorkbookAs(WorkbookHandle workbook, const std::string& path) {
  WorkbookOf(workbook).SaveAs(path);
}

void XlsxSheetHost::SaveWorkbook(WorkbookHandle workbook) {
  WorkbookOf(workbook).Save();
}

void XlsxSheetHost::ReleaseWorkbooks() {
  // Handles are never given twice, so those of released workbooks stay unknown for good.
  sheetIds_.clear();
  sheets_.clear();
  workbooks_.clear();
}

void XlsxSheetHost::SetCellText(SheetHandle sheet, int row, int column, const std::string& text) {
  const SheetRef ref = RefOf(sheet);
  WorkbookOf(WorkbookHandle{ref.workbook}).SetText(ref.number, row, column, text);
}

int XlsxSheetHost::LastFilledRow(SheetHandle sheet) {
  const SheetRef ref = RefOf(sheet);
  return WorkbookOf(WorkbookHandle{ref.workbook}).LastFilledRow(ref.number);
}

void XlsxSheetHost::SetCellNumber(SheetHandle sheet, int row, int column, double value) {
  const SheetRef ref = RefOf(sheet);
  WorkbookOf(WorkbookHandle{ref.workbook}).SetNumber(ref.number, row, column, value);
}

void XlsxSheetHost::SetNumberFormat(SheetHandle sheet, int row, int column,
                                    const std::string& format) {
  const SheetRef ref = RefOf(sheet);
  WorkbookOf(WorkbookHandle{ref.workbook}).SetNumberFormat(ref.number, row, column, format);
}

void XlsxSheetHost::SetBorderWeight(SheetHandle sheet, int row, int column, int edge, int weight) {
  const SheetRef ref = RefOf(sheet);
  WorkbookOf(WorkbookHandle{ref.workbook}).SetBorderWeight(ref.number, row, column, edge, weight);
}

}  // namespace verolin::xlsx
