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

#include "geometry/vector_ops.h"
#include "hosts/occt/surface_projection.h"
#include "projection_floor.h"
#include "sample_workload.h"
#include "surface/match_surface_points.h"

namespace {

using namespace verolin;

using bench::kPoints;
using bench::TheWorkload;
using Step7Run = bench::SampleRun;
using Workload = bench::Workload;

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
    matchSurfacePoints(run->ctx, run->host, run->host, run->host,
                       [](RunContext&, const PointResult&) {});
    state.PauseTiming();
    passed = run->ctx.passCount;
    run.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = kPoints;
  state.counters["passed"] = passed;
}

// --- The bare projection floor (projection_floor.h).

void ProjectionFloor(benchmark::State& state) {
  const Workload& w = TheWorkload();
  const auto faces = bench::FloorFaces(w.faces);
  int found = 0;
  for (auto _ : state) found = bench::ProjectEveryPoint(w.points, faces);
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

// The machine is shared: every benchmark is repeated and the ratios use the least CPU time.
constexpr int kRepetitions = 5;

BENCHMARK(ProjectionFloor)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(EngineProjection)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(Step7, display_off, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(Step7, display_on, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kRepetitions);

// "Step7/display_on/iterations:3/repeats:5" -> "Step7/display_on".
std::string BaseName(std::string name) {
  for (const char* option : {"/iterations:", "/repeats:"}) {
    const std::size_t at = name.find(option);
    if (at != std::string::npos) name.erase(at, name.find('/', at + 1) - at);
  }
  return name;
}

// Keeps each benchmark's least CPU time over its repetitions for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        const std::string name = BaseName(run.benchmark_name());
        const double cpu = run.GetAdjustedCPUTime();
        const auto it = times_.find(name);
        if (it == times_.end() || cpu < it->second) times_[name] = cpu;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const double floor = Time("ProjectionFloor");
    const double engine = Time("EngineProjection");
    if (floor <= 0.0) return;
    std::printf("Ratios of the least CPU time of %d repetitions:\n", kRepetitions);
    if (engine > 0.0) {
      std::printf("engine projection / projection floor = %.2fx\n", engine / floor);
    }
    for (const char* display : {"display_off", "display_on"}) {
      const double step7 = Time(std::string("Step7/") + display);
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
