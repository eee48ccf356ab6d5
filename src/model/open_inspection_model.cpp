#include "model/open_inspection_model.h"

#include <optional>
#include <string>

#include "geometry/vector_ops.h"
#include "hosts/cad_host.h"
#include "hosts/host_error.h"
#include "model/coordinate_change.h"
#include "model/stop_run.h"
#include "run/progress.h"
#include "run/run_log.h"

namespace verolin {
namespace {

bool IsInchUnit(const std::string& name) {
  for (const char* inch : kInchUnitNames) {
    if (name == inch) return true;
  }
  return false;
}

// The first current axis system, numbered from 1; none when no axis system is current.
std::optional<AxisSystemHandle> CurrentAxisSystem(CadHost& cad, PartHandle part) {
  const AxisSystemsHandle systems = cad.AxisSystemsOf(part);
  const int count = cad.AxisSystemCount(systems);
  for (int i = 1; i <= count; ++i) {
    const AxisSystemHandle axis = cad.AxisSystemAt(systems, i);
    if (cad.IsCurrent(axis)) return axis;
  }
  return std::nullopt;
}

}  // namespace

StepResult OpenInspectionModel(RunContext& ctx, CadHost& cad, ResultMarks& marks) {
  const RunSettings& settings = ctx.settings;
  ModelObjects& m = ctx.model;

  // Reading a damaged model can take long: a cancel confirmed meanwhile stops the read and the run.
  bool cancelled = false;
  cad.SetReadStop([&ctx, &cancelled] {
    ctx.ui.ProcessEvents();
    cancelled = CheckCancel(ctx);
    return cancelled;
  });
  struct ReadStopGuard {
    CadHost& cad;
    ~ReadStopGuard() { cad.SetReadStop({}); }
  } readStopGuard{cad};
  try {
    m.modelDoc = settings.displayUpdate() ? cad.OpenDocument(settings.tModelName)
                                          : cad.ReadDocument(settings.tModelName);
  } catch (const HostError& e) {
    if (cancelled) return StepResult::EndRun;
    // The engine knows why (missing, no permission, cut short, not a model): the user needs it.
    ctx.log.WriteLine("モデルをオープンできません: " + e.description() +
                      " ErrCode : " + std::to_string(e.code()));
    return StopRun(ctx, "ModelOpen",
                   "モデルをオープンできません。処理を中断しました。\r" + e.description());
  }
  ctx.progress += 2;
  ShowProgressValue(ctx);

  m.docSelection = cad.SelectionOf(m.modelDoc);
  m.part = cad.PartOf(m.modelDoc);

  ctx.log.WriteLine("形状セットの存在チェック");
  try {
    m.geomSet = cad.FindGeometricSet(m.part, "Verolin");
  } catch (const HostError&) {
    return StopRun(ctx, "形状セット", "形状セット(Verolin)が存在しません。処理を中断しました。");
  }

  if (settings.displayUpdate()) {
    const AnnotationSetsHandle sets = cad.AnnotationSetsOf(m.part);
    if (cad.AnnotationSetCount(sets) < 1) {
      return StopRun(ctx, "注釈セット", "注釈セットが存在しません。処理を中断しました。");
    }
    m.annotSet = cad.AnnotationSetAt(sets, 1);
    const ViewsHandle views = cad.ViewsOf(m.annotSet);
    if (cad.ViewCount(views) < 1) {
      return StopRun(ctx, "View", "注釈セットにViewが存在しません。処理を中断しました。");
    }
    m.annotView = cad.ViewAt(views, 1);
    m.userSurfaces = cad.UserSurfacesOf(m.part);
  }

  m.shapes = cad.GetShapes(m.geomSet);

  const std::optional<AxisSystemHandle> axis = CurrentAxisSystem(cad, m.part);
  if (!axis) {
    return StopRun(ctx, "Axis", "アクティブな座標系が存在しません。処理を中断しました。");
  }
  const Vec3 x = cad.GetXAxis(*axis);
  const Vec3 y = cad.GetYAxis(*axis);
  const Vec3 z = cad.GetZAxis(*axis);
  const Vec3 origin = cad.GetOrigin(*axis);
  ctx.workingFrame = AxisFrame{normVec(x), normVec(y), normVec(z), origin};

  const SettingControllerHandle units = cad.SettingControllerAt("CATLieUnitsSheetSettingCtrl");
  if (IsInchUnit(cad.GetMagnitudeValues(units, "LENGTH").unitName)) {
    ctx.unitFlag = 2;
    ctx.unitScale = kInchScale;
    Vec3& o = ctx.workingFrame.axisOrigin;
    o = Vec3{o.X / kInchScale, o.Y / kInchScale, o.Z / kInchScale};
  } else {
    ctx.unitFlag = 1;
    ctx.unitScale = 1.0;
  }

  if (settings.coordinateChange() && ApplyCoordinateChange(ctx, marks) == StepResult::EndRun) {
    return StepResult::EndRun;
  }

  m.shapeFactory = cad.ShapeFactoryOf(m.part);
  return StepResult::Continue;
}

}  // namespace verolin
