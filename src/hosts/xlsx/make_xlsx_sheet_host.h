#pragma once
// The workbook engine behind the SheetHost interface, without exposing libzip or pugixml.

#include <memory>

#include "hosts/sheet_host.h"

namespace verolin {

std::unique_ptr<SheetHost> MakeXlsxSheetHost();

}  // namespace verolin
