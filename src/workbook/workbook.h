#pragma once
// The result workbook of a run: made from its template in Step 1, one row per point in Step 7,
// the summary line, saved and shown in Step 8. All of it goes through SheetHost.
//
// Error policy: Step 1 (CreateResultWorkbook) and Step 8's save let every HostError propagate;
// the pipeline reports or ignores it. The rows and the summary apply the failure rule of the run:
// in shape measurement a failing call is skipped when the display is updated and stops the run
// (propagates) otherwise; in hole position every failing call is skipped.

#include "workbook/create_result_workbook.h"
#include "workbook/finish_result_workbook.h"
#include "workbook/hole_row.h"
#include "workbook/write_hole_row.h"
#include "workbook/write_summary_row.h"
#include "workbook/write_surface_row.h"
