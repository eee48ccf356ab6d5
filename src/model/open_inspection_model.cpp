/*
 * Opens the model in a single call and then checks the stage the open failed at, in the order the
 * run reaches each stage. Each stage's result is copied into ctx.model only after that stage's own
 * failure check. Named checks stop with a message, and other stage failures throw the engine's
 * error. Afterwards the working frame gets normalised axes, the length unit sets unitFlag and
 * unitScale, and the coordinate change runs last because it needs both.
 */
#include "model/open_inspection_model.h"

#include <string>

#include "geometry/vector_ops.h"
#include "hosts/host_error.h"
#include "hosts/reference_model.h"
#include "model/coordinate_change.h"
#include "model/stop_run.h"
#include "run/progress.h"
#include "run/run_log.h"

namespace verolin {
namespace {

// The comparison is exact, so "inch" in lower case is not taken as inch.
bool IsInchUnit(const std::string& name) {
  for (const char* inch : kInchUnitNames) {
    if (name == inch) return true;
  }
  return false;
}

}  // namespace

StepResult OpenInspectionModel(RunContext& ctx, ReferenceModel& model, ResultMarks& marks) {
  const RunSettings& settings = ctx.settings;
  ModelObjects& m = ctx.model;

  // Reading a damaged model can take long: a cancel confirmed meanwhile stops the read and the run.
  bool cancelled = false;
  OpenModelRequest request;
  request.path = settings.tModelName;
  request.shown = settings.displayUpdate();
  request.faces = settings.isShapeMeasurement() && settings.allFacesReference;
  // Open calls this while it reads. Processing UI events lets the user confirm a cancel, and
  // keeping the answer lets a document failure that a cancel caused end the run without a message.
  request.stopRequested = [&ctx, &cancelled] {
    ctx.ui.ProcessEvents();
    cancelled = CheckCancel(ctx);
    return cancelled;
  };
  OpenedModel opened = model.Open(request);
  if (opened.failedAt == OpenStage::document) {
    // The user asked to stop, so no error is shown.
    if (cancelled) return StepResult::EndRun;
    // The engine knows why (missing, no permission, cut short, not a model): the user needs it.
    const ModelFailure& e = opened.failure;
    ctx.log.WriteLine("モデルをオープンできません: " + e.description +
                      " ErrCode : " + std::to_string(e.code));
    return StopRun(ctx, "ModelOpen",
                   "モデルをオープンできません。処理を中断しました。\r" + e.description);
  }
  m.modelDoc = opened.document;
  // Progress moves only once the document is open, even if a later check stops the run.
  ctx.progress += 2;
  ShowProgressValue(ctx);

  // Each stage as the run reaches it: a named check stops with its message, any other failure
  // stops the run with the engine's words.
  if (opened.failedAt == OpenStage::part) throw opened.failure.AsError();
  m.part = opened.part;

  ctx.log.WriteLine("形状セットの存在チェック");
  if (opened.failedAt == OpenStage::referenceSet) {
    return StopRun(ctx, "形状セット", "形状セット(Verolin)が存在しません。処理を中断しました。");
  }
  m.geomSet = opened.set;

  if (opened.failedAt == OpenStage::annotationSet) {
    return StopRun(ctx, "注釈セット", "注釈セットが存在しません。処理を中断しました。");
  }
  if (opened.failedAt == OpenStage::annotationView) {
    return StopRun(ctx, "View", "注釈セットにViewが存在しません。処理を中断しました。");
  }
  if (opened.failedAt == OpenStage::annotations) throw opened.failure.AsError();
  m.annotSet = opened.annotationSet;
  m.annotView = opened.annotationView;
  m.setElements = std::move(opened.elements);
  m.setElementsFailure = std::move(opened.elementsFailure);

  if (opened.failedAt == OpenStage::axisSystem) {
    return StopRun(ctx, "Axis", "アクティブな座標系が存在しません。処理を中断しました。");
  }
  if (opened.failedAt == OpenStage::axisSystems) throw opened.failure.AsError();
  const AxisFrame& axis = opened.currentAxisSystem;
  // Only the axes are normalised; the origin keeps the engine's length, in millimetres.
  ctx.workingFrame = AxisFrame{normVec(axis.axisVecX), normVec(axis.axisVecY),
                               normVec(axis.axisVecZ), axis.axisOrigin};

  if (opened.failedAt == OpenStage::unit) throw opened.failure.AsError();
  if (IsInchUnit(opened.unitName)) {
    ctx.unitFlag = 2;
    ctx.unitScale = kInchScale;
    Vec3& o = ctx.workingFrame.axisOrigin;
    // The origin moves into the run unit: 254 mm becomes 10. unitFlag is 2 for inch and 1 for
    // every other unit.
    o = Vec3{o.X / kInchScale, o.Y / kInchScale, o.Z / kInchScale};
  } else {
    ctx.unitFlag = 1;
    ctx.unitScale = 1.0;
  }

  // An EndRun from the change passes through; a HostError from adding its axis system propagates.
  if (settings.coordinateChange() && ApplyCoordinateChange(ctx, marks) == StepResult::EndRun) {
    return StepResult::EndRun;
  }
  return StepResult::Continue;
}

}  // namespace verolin
