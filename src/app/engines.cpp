/*
 * Builds the model and workbook engines and binds every run step to them. MakeEngines takes the
 * OCCT engine's ports and moves its owning CAD host into Engines. The port pointers point into
 * what `cad` owns, so moving the CadHost pointer leaves them valid. DefaultRunSteps dereferences
 * those ports once and captures references to the engine objects themselves, not to `engines`, so
 * the steps stay valid after Engines is moved but not after it is destroyed. The matching steps
 * get row writers as callbacks, so each result row goes to the workbook as soon as it is produced.
 */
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
  // The raw port pointers are copied after this move; they point into the host, not into `model`,
  // so they stay valid.
  engines.cad = std::move(model.cad);
  engines.feet = model.feet;
  engines.geometry = model.geometry;
  engines.marks = model.marks;
  engines.reference = model.reference;
  // The workbook engine is made on its own and shares nothing with the model engine.
  engines.sheet = MakeXlsxSheetHost();
  return engines;
}

RunSteps DefaultRunSteps(const Engines& engines) {
  // Every port must be non-null here; MakeEngines sets all four from the OCCT engine.
  FootFinder& feet = *engines.feet;
  ReferenceGeometry& geometry = *engines.geometry;
  ResultMarks& marks = *engines.marks;
  ReferenceModel& reference = *engines.reference;
  SheetHost& sheet = *engines.sheet;
  RunSteps steps;
  // Each lambda captures the engine object by reference, so a step called after that engine is
  // gone is undefined.
  steps.createResultWorkbook = [&sheet](RunContext& ctx) {
    return CreateResultWorkbook(ctx, sheet);
  };
  // The context is ignored; attaching the CAD model only needs the reference port.
  steps.attachCad = [&reference](RunContext&) { AttachCad(reference); };
  steps.openInspectionModel = [&reference, &marks](RunContext& ctx) {
    return OpenInspectionModel(ctx, reference, marks);
  };
  // Steps that need no engine are stored as plain functions.
  steps.gatherSurfaces = GatherSurfaces;
  steps.surfaceBestFit = [&feet, &marks](RunContext& ctx) {
    return surfaceBestFitStep(ctx, feet, marks);
  };
  steps.matchSurfacePoints = [&feet, &geometry, &marks, &sheet](RunContext& ctx) {
    // Each matched point's row is written through the callback while matching goes on, not
    // gathered and written afterwards.
    return matchSurfacePoints(
        ctx, feet, geometry, marks,
        [&sheet](RunContext& c, const PointResult& r) { WriteSurfaceRow(c, sheet, r); });
  };
  steps.gatherLines = gatherLines;
  steps.lineBestFit = [&marks](RunContext& ctx) { return lineBestFit(ctx, marks); };
  steps.matchHolePoints = [&marks, &sheet](RunContext& ctx) {
    // Hole rows go to the same sheet engine, one call per row as matching produces it.
    return matchHolePoints(
        ctx, marks, [&sheet](RunContext& c, const HoleRow& row) { WriteHoleRow(c, sheet, row); });
  };
  steps.writeSummary = [&sheet](RunContext& ctx) { WriteSummaryRow(ctx, sheet); };
  steps.saveResultModel = [&marks](RunContext& ctx) { SaveResultModel(ctx, marks); };
  steps.closeResultModel = [&marks](RunContext& ctx) { CloseResultModel(ctx, marks); };
  steps.saveResultWorkbook = [&sheet](RunContext& ctx) { SaveResultWorkbook(ctx, sheet); };
  // Unlike saveResultWorkbook, this step returns the module's result to the caller.
  steps.saveWorkbookElsewhere = [&sheet](RunContext& ctx) {
    return SaveWorkbookElsewhere(ctx, sheet);
  };
  steps.showResultWorkbook = ShowResultWorkbook;
  return steps;
}

}  // namespace verolin
