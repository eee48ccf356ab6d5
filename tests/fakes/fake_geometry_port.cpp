// The fake CAD host's geometry port: each foot from the surfaces it models, each stage of finding
// it failing on demand under its own name.

#include <cmath>

#include "fakes/fake_cad_host.h"
#include "fakes/fake_cad_host_ids.h"

namespace verolin::testing {

using namespace fake;  // NOLINT: the fake host's own ids

namespace {

// Runs an answer's stages, `stage` telling how far it got: a failure gives a fresh result naming
// that stage and the error.
template <class Result, class Stage, class Stages>
Result ByStages(Stage first, Stages stages) {
  // The stage lambda fills `out` and, through the `stage` reference, moves the stage forward
  // before each step that may throw, so the catch below knows how far the answer got.
  Result out;
  Stage stage = first;
  try {
    stages(out, stage);
  } catch (const HostError& e) {
    // Resetting drops anything the stages had already set, such as a foot, so a failed answer
    // carries only the failing stage and the error.
    out = Result{};
    out.failedAt = stage;
    out.errorDescription = e.description();
    out.errorCode = e.code();
  }
  return out;
}

}  // namespace

NearestFootResult FakeCadHost::NearestFoot(const Vec3& pointMm, ElementHandle surface) {
  return ByStages<NearestFootResult>(
      ProjectionStage::surfaceReference, [&](NearestFootResult& out, ProjectionStage& stage) {
        failer.Record("FootSurfaceReference");
        const FakeElement& s = Live(surface.id);
        stage = ProjectionStage::createProjection;
        failer.Record("FootProjection");
        stage = ProjectionStage::optionsOrAppend;
        failer.Record("FootProjectionOptions");
        stage = ProjectionStage::updateProjection;
        failer.Record("FootProjectionUpdate");
        // The kind check and the projection come after the stage has moved to updateProjection, so
        // a non-surface or a missing solution is reported at that stage.
        if (s.kind != FakeKind::Surface) Fail("projection: not a surface");
        const std::optional<Vec3> foot = s.surface.project(pointMm);
        if (!foot) Fail("projection: no solution");
        stage = ProjectionStage::updatePart;
        failer.Record("FootPartUpdate");
        std::optional<Vec3> normal;
        // A failed normal read is swallowed. The foot is still returned, but without a normal or a
        // signed distance.
        try {
          failer.Record("FootNormalRead");
          if (s.surface.normal) normal = s.surface.normal(*foot);
        } catch (const HostError&) {
          normal.reset();
        }
        stage = ProjectionStage::datumPoint;
        failer.Record("FootDatumPoint");
        out.foot = foot;
        out.normal = normal;
        if (normal) {
          const Vec3& n = *normal;
          // This is the dot product (point - foot)·n. For example, point (0,0,5), foot (0,0,0) and
          // n (0,0,1) give 5, and n (0,0,-1) gives -5. It is a length only when n has unit length.
          out.signedDistance = (pointMm.X - foot->X) * n.X + (pointMm.Y - foot->Y) * n.Y +
                               (pointMm.Z - foot->Z) * n.Z;
        }
      });
}

PointFeet FakeCadHost::NearestFeet(const Vec3& pointMm,
                                   const std::vector<ElementHandle>& surfaces) {
  PointFeet out;
  // The point is logged before the finiteness check, so rejected points also appear in
  // pointsMeasured.
  pointsMeasured.push_back(pointMm);
  try {
    failer.Record("FootPoint");
    if (!std::isfinite(pointMm.X) || !std::isfinite(pointMm.Y) || !std::isfinite(pointMm.Z)) {
      Fail("point not finite");
    }
  } catch (const HostError& e) {
    out.measured = false;
    out.errorDescription = e.description();
    out.errorCode = e.code();
    return out;
  }
  // There is one foot per surface, in the given order, and each carries its own failure, so one
  // bad surface does not spoil the others.
  for (const ElementHandle surface : surfaces) out.feet.push_back(NearestFoot(pointMm, surface));
  return out;
}

SurfaceNormalResult FakeCadHost::NormalAt(ElementHandle surface, const Vec3& pointMm) {
  // The point is logged before any stage, so the log includes calls that fail.
  normalsAskedAt.push_back(pointMm);
  return ByStages<SurfaceNormalResult>(NormalStage::surfaceReference,
                                       [&](SurfaceNormalResult& out, NormalStage& stage) {
                                         failer.Record("NormalSurfaceReference");
                                         const FakeElement& s = Live(surface.id);
                                         stage = NormalStage::construction;
                                         failer.Record("NormalLine");
                                         // A surface without a normal function fails here, at the
                                         // construction stage.
                                         if (s.kind != FakeKind::Surface || !s.surface.normal)
                                           Fail("normal line: not a surface");
                                         const std::optional<Vec3> n = s.surface.normal(pointMm);
                                         if (!n) Fail("normal line: no normal at the point");
                                         out.normal = n;
                                       });
}

}  // namespace verolin::testing
