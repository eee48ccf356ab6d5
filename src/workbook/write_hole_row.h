#pragma once
// The result row of one point of a hole-position run, at ctx.resultRow.

#include "hosts/sheet_host.h"
#include "run/run_context.h"
#include "workbook/hole_row.h"

namespace verolin {

// Eleven columns: point number text, measured X, Y, Z, deviation X, Y, Z, gosa, mark, ptName,
// line name. Columns 2 to 8 get the unit format before their values; every cell gets thin left,
// right and bottom edges. Every failing sheet call is ignored, whatever the display setting.
// The caller advances ctx.resultRow.
void WriteHoleRow(RunContext& ctx, SheetHost& sheet, const HoleRow& row);

}  // namespace verolin
