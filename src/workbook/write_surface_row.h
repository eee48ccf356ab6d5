#pragma once
// The result row of one point of a shape-measurement run, at ctx.resultRow.

#include "hosts/sheet_host.h"
#include "run/point_result.h"
#include "run/run_context.h"

namespace verolin {

// Without design values (8 columns): point number text, measured X, Y, Z, gosa, mark, ptName,
// surface name. With design values (11 columns): point number, expected X, Y, Z (only when the
// point has an expected point; otherwise those cells stay as the template has them), measured
// X, Y, Z, gosa, mark, ptName, surface name. Numeric cells get the unit format before their
// value; every cell of the row gets thin left, right and bottom edges.
// Failures: ignored call by call when the display is updated ("更新する"); otherwise the first
// HostError propagates and stops the run. The caller advances ctx.resultRow.
void WriteSurfaceRow(RunContext& ctx, SheetHost& sheet, const PointResult& r);

}  // namespace verolin
