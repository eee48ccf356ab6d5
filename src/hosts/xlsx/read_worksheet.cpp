/*
 * Opens the workbook at a path and returns the cells that CellsOf(1) gives.
 */
#include "hosts/xlsx/read_worksheet.h"

#include "hosts/xlsx/xlsx_workbook.h"

namespace verolin::xlsx {

std::vector<CellContent> ReadFirstWorksheet(const std::string& path) {
  return XlsxWorkbook::Open(path)->CellsOf(1);
}

}  // namespace verolin::xlsx
