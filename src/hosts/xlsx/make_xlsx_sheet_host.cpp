/*
 * Creates the xlsx-backed engine and hands it out as a SheetHost.
 */
#include "hosts/xlsx/make_xlsx_sheet_host.h"

#include "hosts/xlsx/xlsx_sheet_host.h"

namespace verolin {

std::unique_ptr<SheetHost> MakeXlsxSheetHost() {
  return std::make_unique<xlsx::XlsxSheetHost>();
}

}  // namespace verolin
