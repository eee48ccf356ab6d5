#pragma once
// The workbook engine: SheetHost on .xlsx files. A workbook is a template opened into memory,
// written cell by cell and saved under a new name. There is no application window, so window
// state, visibility, alerts and screen updating do nothing. Every failure throws HostError.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "hosts/sheet_host.h"
#include "hosts/xlsx/xlsx_workbook.h"

namespace verolin::xlsx {

class XlsxSheetHost final : public SheetHost {
 public:
  // True when a lock file beside the workbook shows that an application holds it open.
  bool IsSpreadsheetRunning(const std::string& workbookPath) override;
  std::string SpreadsheetLockFile(const std::string& workbookPath) override;

  WorkbookHandle OpenWorkbook(const std::string& templatePath) override;
  // Worksheets count in tab order; chart sheets are skipped.
  SheetHandle WorksheetAt(WorkbookHandle workbook, int number) override;
  void Activate(SheetHandle sheet) override;
  void SaveWorkbookAs(WorkbookHandle workbook, const std::string& path) override;
  // Refused before the first SaveWorkbookAs: it would overwrite the template.
  void SaveWorkbook(WorkbookHandle workbook) override;
  std::size_t HeldWorkbookCount() const override { return workbooks_.size(); }
  void ReleaseWorkbooks() override;

  void SetCellText(SheetHandle sheet, int row, int column, const std::string& text) override;
  void SetCellNumber(SheetHandle sheet, int row, int column, double value) override;
  void SetNumberFormat(SheetHandle sheet, int row, int column, const std::string& format) override;
  void SetBorderWeight(SheetHandle sheet, int row, int column, int edge, int weight) override;
  int LastFilledRow(SheetHandle sheet) override;

  // The open workbook behind a handle, for inspection.
  XlsxWorkbook& WorkbookOf(WorkbookHandle workbook);

 private:
  struct SheetRef {
    std::uint64_t workbook = 0;
    int number = 0;
  };
  SheetHandle HandleFor(std::uint64_t workbook, int number);
  SheetRef RefOf(SheetHandle sheet) const;

  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, std::unique_ptr<XlsxWorkbook>> workbooks_;
  std::map<std::uint64_t, SheetRef> sheets_;
  std::map<std::pair<std::uint64_t, int>, std::uint64_t> sheetIds_;
};

}  // namespace verolin::xlsx
