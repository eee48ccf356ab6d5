/*
 * Writes one hole-position row at ctx.resultRow through RowCells built with ignoreFailures fixed
 * to true, so the display setting never makes a failure stop the run here.
 */
#include "workbook/write_hole_row.h"

#include "workbook/number_text.h"
#include "workbook/row_cells.h"

namespace verolin {

void WriteHoleRow(RunContext& ctx, SheetHost& sheet, const HoleRow& row) {
  const RowCells cells{sheet, ctx.workbook.sheet, ctx.resultRow, true};
  const std::string format = UnitNumberFormat(ctx.unitFlag);

  cells.Text(1, PointNumberText(row.pointNumber));
  // Formats are set before any value, so each number lands in a cell already carrying the unit
  // format.
  for (int column = 2; column <= 8; ++column) cells.Format(column, format);
  cells.Number(2, row.measured.X);
  cells.Number(3, row.measured.Y);
  cells.Number(4, row.measured.Z);
  cells.Number(5, row.deviation.X);
  cells.Number(6, row.deviation.Y);
  cells.Number(7, row.deviation.Z);
  cells.Number(8, row.gosa);
  cells.Text(9, row.mark);
  cells.Text(10, row.ptName);
  cells.Text(11, row.lineName);
  cells.Borders(11);
}

}  // namespace verolin
