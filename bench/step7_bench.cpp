// Step 7 of shape measurement (the matching loop) on the model engine: 2,000 points against the
// shown surfaces of the bundled example part, deviation lines on, with the display update off and
// on. The floor is the bare projection of the same points onto the same faces in the same run
// (per-face extrema prepared once, nearest extremum, trimming check: the floor of
// engine_projection_bench). The workbook rows are not written here (their writer has its own
// benchmark); the loop gets a row writer that does nothing. The last lines printed are the ratios.
// Goal: Step 7 with the display update off within 1.5x of the floor. The engine's own projection
// of the same pairs is printed too, to tell the projection's share from the loop's.

#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPS.hxx>
#include <Extrema_GenExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "geometry/vector_ops.h"
#include "hosts/occt/occt_cad_host.h"
#include "hosts/occt/surface_projection.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "projection_floor.h"
#include "run/app_state.h"
#include "run/run_log.h"
#include "surface/match_surface_points.h"

namespace {

using namespace verolin;

constexpr int kPoints = 2000;
constexpr const char* kModel = VEROLIN_EXAMPLES_DIR "/verolin-sample.step";

// One run's objects around a freshly opened example model.
struct Step7Run {
  explicit Step7Run(bool displayUpdate) {
    RunSettings& s = ctx.settings;
    s.tModelName = kModel;
    s.probe = 0.5;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.scale = 10.0;
    s.thickness = 2;
    s.cGosahojyo = kGosahojyoOn;
    s.cDispUpdate = displayUpdate ? kDispUpdateOn : kDispUpdateOff;
    app.textAttributes = TextAttributes{3.0, "Noto Sans CJK JP", 1};
    AttachCad(ctx);
    if (OpenInspectionModel(ctx) != StepResult::Continue ||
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
  RunContext ctx{host, sheet, ui, log, app};
};

// The example's shown faces and 2,000 points spread over them, 0.3 .. 0.7 mm off along the
// normal (probe radius 0.5 plus deviations of +-0.2), in model coordinates.
struct Workload {
  std::vector<TopoDS_Face> faces;
  std::vector<gp_Pnt> points;

  Workload() {
    Step7Run run(false);
    for (const std::string& name : run.ctx.surfaceNames) faces.push_back(run.FaceOf(name));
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

const Workload& TheWorkload() {
  static const Workload w;
  return w;
}

// The points as a point file gives them: frame coordinates of the run's working frame.
MeasuredPoints FramePoints(const AxisFrame& frame) {
  MeasuredPoints m;
  for (const gp_Pnt& p : TheWorkload().points) {
    m.ptData.push_back(globalToLocal(frame, Vec3{p.X(), p.Y(), p.Z()}));
  }
  m.ptCnt = static_cast<int>(m.ptData.size());
  return m;
}

void Step7(benchmark::State& state, bool displayUpdate) {
  TheWorkload();
  int passed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every run adds its marks to the model: each iteration starts from the file.
    auto run = std::make_unique<Step7Run>(displayUpdate);
    run->ctx.points = FramePoints(run->ctx.workingFrame);
    state.ResumeTiming();
    matchSurfacePoints(run->ctx, [](RunContext&, const PointResult&) {});
    state.PauseTiming();
    passed = run->ctx.passCount;
    run.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = kPoints;
  state.counters["passed"] = passed;
}

// --- The bare projection floor (projection_floor.h).

using bench::FloorFace;

void ProjectionFloor(benchmark::State& state) {
  const Workload& w = TheWorkload();
  std::vector<std::unique_ptr<FloorFace>> faces;
  for (const TopoDS_Face& f : w.faces) faces.push_back(std::make_unique<FloorFace>(f));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    // Every point against every face, nearest kept, as the search does.
    for (const gp_Pnt& p : w.points) {
      double best = 9999.0;
      for (auto& face : faces) {
        gp_Pnt foot;
        if (face->Project(p, foot)) {
          best = std::min(best, p.Distance(foot));
          ++found;
        }
      }
      benchmark::DoNotOptimize(best);
    }
  }
  state.counters["points"] = kPoints;
  state.counters["feet"] = found;
}

// The engine's own projection (with its validity checks) on the same points and faces, without
// the host's calls: what of Step 7's time is the projection and what is the loop around it.
void EngineProjection(benchmark::State& state) {
  const Workload& w = TheWorkload();
  std::vector<std::shared_ptr<occt::PreparedSurface>> surfaces;
  for (const TopoDS_Face& f : w.faces) surfaces.push_back(occt::PrepareSurface(f));
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const gp_Pnt& p : w.points) {
      double best = 9999.0;
      for (auto& surface : surfaces) {
        if (const auto foot = occt::ProjectOnSurface(*surface, p)) {
          best = std::min(best, foot->distance);
          ++found;
        }
      }
      benchmark::DoNotOptimize(best);
    }
  }
  state.counters["points"] = kPoints;
  state.counters["feet"] = found;
}

BENCHMARK(ProjectionFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineProjection)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Step7, display_off, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Step7, display_on, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const double floor = Time("ProjectionFloor");
    const double engine = Time("EngineProjection");
    if (floor <= 0.0) return;
    if (engine > 0.0) {
      std::printf("engine projection / projection floor = %.2fx\n", engine / floor);
    }
    for (const char* display : {"display_off", "display_on"}) {
      const double step7 = Time(std::string("Step7/") + display + "/iterations:3");
      if (step7 <= 0.0) continue;
      std::printf("Step 7 %-11s / projection floor = %.2fx%s", display, step7 / floor,
                  std::string(display) == "display_off" ? " (goal <= 1.5x)" : "");
      if (engine > 0.0) std::printf("; / engine projection = %.2fx", step7 / engine);
      std::printf("\n");
    }
  }

 private:
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
