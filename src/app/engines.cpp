#include "app/engines.h"

#include "bestfit/surface_best_fit.h"
#include "hole/gather_lines.h"
#include "hole/line_best_fit_step.h"
#include "hole/match_hole_points.h"
#include "hosts/occt/make_occt_cad_host.h"
#include "hosts/xlsx/make_xlsx_sheet_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "model/result_model.h"
#include "surface/match_surface_points.h"
#include "workbook/create_result_workbook.h"
#include "workbook/finish_result_workbook.h"
#include "workbook/write_hole_row.h"
#include "workbook/write_summary_row.h"
#include "workbook/write_surface_row.h"

namespace verolin {

Engines MakeEngines(const EngineOptions& options) {
  Engines engines;
  OcctEngine model = MakeOcctEngine(OcctCadHostOptions{options.lengthUnit});
  engines.cad = std::move(model.cad);
  engines.marks = model.marks;
  engines.sheet = MakeXlsxSheetHost();
  return engines;
}

RunSteps DefaultRunSteps() {
  RunSteps steps;
  steps.createResultWorkbook = CreateResultWorkbook;
  steps.attachCad = AttachCad;
  steps.openInspectionModel = OpenInspectionModel;
  steps.gatherSurfaces = GatherSurfaces;
  steps.surfaceBestFit = surfaceBestFitStep;
  steps.matchSurfacePoints = [](RunContext& ctx) {
    return matchSurfacePoints(ctx, WriteSurfaceRow);
  };
  steps.gatherLines = gatherLines;
  steps.lineBestFit = lineBestFit;
  steps.matchHolePoints = [](RunContext& ctx) { return matchHolePoints(ctx, WriteHoleRow); };
  steps.writeSummary = WriteSummaryRow;
  steps.saveResultModel = SaveResultModel;
  steps.closeResultModel = CloseResultModel;
  steps.saveResultWorkbook = SaveResultWorkbook;
  steps.saveWorkbookElsewhere = SaveWorkbookElsewhere;
  steps.showResultWorkbook = ShowResultWorkbook;
  return steps;
}

}  // namespace verolin
