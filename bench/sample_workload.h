#pragma once
// The workload the run benchmarks share: the bundled example part opened by the run's own steps
// (test doubles for the user interface and the spreadsheet), and 2,000 points spread over its
// shown faces, 0.3 .. 0.7 mm off along the normal (probe radius 0.5 plus deviations of +-0.2).

#include <BRepAdaptor_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/run_log.h"

namespace verolin::bench {

inline constexpr int kPoints = 2000;
inline constexpr const char* kSampleModel = VEROLIN_EXAMPLES_DIR "/verolin-sample.step";

// The settings of the benchmarked runs: deviation lines on, display update as asked.
inline void SampleSettings(RunSettings& s, bool displayUpdate) {
  s.tModelName = kSampleModel;
  s.probe = 0.5;
  s.limitMin = -0.1;
  s.limitMax = 0.1;
  s.scale = 10.0;
  s.thickness = 2;
  s.cGosahojyo = kGosahojyoOn;
  s.cDispUpdate = displayUpdate ? kDispUpdateOn : kDispUpdateOff;
}

inline TextAttributes SampleTextAttributes() {
  return TextAttributes{3.0, "Noto Sans CJK JP", 1};
}

// One run's objects around a freshly opened example model, its surfaces gathered.
struct SampleRun {
  explicit SampleRun(bool displayUpdate) {
    SampleSettings(ctx.settings, displayUpdate);
    ctx.textAttributes = SampleTextAttributes();
    AttachCad(host);
    if (OpenInspectionModel(ctx, host, host) != StepResult::Continue ||
        GatherSurfaces(ctx) != StepResult::Continue) {
      throw std::runtime_error("the example model did not open");
    }
  }

  // The face of a gathered surface, in model coordinates.
  TopoDS_Face FaceOf(const std::string& name) {
    const occt::Model& model = host.ModelOf(ctx.model.modelDoc);
    const occt::ElementRecord* e = model.Find(occt::FindElementByName(model, name));
    if (e != nullptr) {
      TopExp_Explorer faces(e->geometry.shape, TopAbs_FACE);
      if (faces.More()) return TopoDS::Face(faces.Current());
    }
    throw std::runtime_error("no face named " + name);
  }

  occt::OcctCadHost host{"Millimeter"};
  testing::FakeSheetHost sheet;
  testing::ScriptedUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{ui, log, app};
};

struct Workload {
  std::vector<TopoDS_Face> faces;
  std::vector<gp_Pnt> points;  // model coordinates

  Workload() {
    SampleRun run(false);
    for (const ReferenceSurface& s : run.ctx.surfaces) faces.push_back(run.FaceOf(s.name));
    const int perFace =
        (kPoints + static_cast<int>(faces.size()) - 1) / static_cast<int>(faces.size());
    for (const TopoDS_Face& face : faces) {
      BRepAdaptor_Surface s(face);
      for (int k = 0; k < perFace && static_cast<int>(points.size()) < kPoints; ++k) {
        const double a = 0.05 + 0.9 * ((k * 37) % perFace) / perFace;
        const double b = 0.05 + 0.9 * ((k * 53 + 11) % perFace) / perFace;
        const double u = s.FirstUParameter() + a * (s.LastUParameter() - s.FirstUParameter());
        const double v = s.FirstVParameter() + b * (s.LastVParameter() - s.FirstVParameter());
        gp_Pnt p;
        gp_Vec du, dv;
        s.D1(u, v, p, du, dv);
        gp_Vec normal = du.Crossed(dv).Normalized();
        if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
        const double offset = 0.3 + 0.4 * (k % 9) / 8.0;
        points.push_back(p.Translated(normal * offset));
      }
    }
  }
};

inline const Workload& TheWorkload() {
  static const Workload w;
  return w;
}

}  // namespace verolin::bench
