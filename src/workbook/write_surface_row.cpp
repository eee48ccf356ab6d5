/*
 * Writes one shape-measurement row in one of two layouts chosen by designValues, with failures
 * ignored call by call only when the display is updated and otherwise propagating at the first
 * one.
 */
#include "workbook/write_surface_row.h"

#include "workbook/number_text.h"
#include "workbook/row_cells.h"

namespace verolin {

void WriteSurfaceRow(RunContext& ctx, SheetHost& sheet, const PointResult& r) {
  const RowCells cells{sheet, ctx.workbook.sheet, ctx.resultRow, ctx.settings.displayUpdate()};
  const std::string format = UnitNumberFormat(ctx.unitFlag);

  // With design values the measured block moves three columns right to leave room for the expected
  // point.
  if (ctx.settings.designValues()) {
    // Without an expected point, columns 2 to 4 get neither a format nor a value.
    if (r.expectedPoint) {
      for (int column = 2; column <= 4; ++column) cells.Format(column, format);
      cells.Number(2, r.expectedPoint->X);
      cells.Number(3, r.expectedPoint->Y);
      cells.Number(4, r.expectedPoint->Z);
    }
    cells.Text(1, PointNumberText(r.pointNumber));
    for (int column = 5; column <= 8; ++column) cells.Format(column, format);
    cells.Number(5, r.measured.X);
    cells.Number(6, r.measured.Y);
    cells.Number(7, r.measured.Z);
    cells.Number(8, r.gosa);
    cells.Text(9, r.mark);
    cells.Text(10, r.ptName);
    cells.Text(11, r.minSurName);
    cells.Borders(11);
    // Returning here keeps the eight-column layout from being written over the same row.
    return;
  }

  cells.Text(1, PointNumberText(r.pointNumber));
  for (int column = 2; column <= 5; ++column) cells.Format(column, format);
  cells.Number(2, r.measured.X);
  cells.Number(3, r.measured.Y);
  cells.Number(4, r.measured.Z);
  cells.Number(5, r.gosa);
  cells.Text(6, r.mark);
  cells.Text(7, r.ptName);
  cells.Text(8, r.minSurName);
  cells.Borders(8);
}

}  // namespace verolin
