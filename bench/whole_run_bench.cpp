// The whole run of shape measurement in one process, Steps 1 to 8 with the engines the front ends
// use: 2,000 points on the bundled example part (a point file written once), deviation lines and
// notes on (display update on), the result model saved as STEP and as an engine document. Each
// step is timed in CPU time; the run with the least total CPU time of the repetitions is printed
// step by step with the ratio "Step 8 / Step 7". Goal: Step 8 (STEP result) at most 1.0x Step 7.
// The same run on the many-face example (1,126 faces, its own 2,000 points), with the model's
// reading alone beside it. Goals: at most 1.5 s, and at most twice the sample part's run plus the
// many-face model's reading.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/engines.h"
#include "fakes/scripted_ui.h"
#include "run/app_state.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/validate_run_settings.h"
#include "sample_workload.h"

namespace {

using namespace verolin;
namespace fs = std::filesystem;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds by part of the run, in the order the run passes them.
using Breakdown = std::vector<std::pair<std::string, double>>;

double& PartOf(Breakdown& b, const std::string& part) {
  for (auto& [name, seconds] : b) {
    if (name == part) return seconds;
  }
  return b.emplace_back(part, 0.0).second;
}

// Wraps a step so that its CPU time is added to `part`.
template <class R>
std::function<R(RunContext&)> Timed(std::function<R(RunContext&)> step, Breakdown& b,
                                    const std::string& part) {
  if (!step) return step;
  return [step, &b, part](RunContext& ctx) {
    const double start = CpuSeconds();
    if constexpr (std::is_void_v<R>) {
      step(ctx);
      PartOf(b, part) += CpuSeconds() - start;
    } else {
      R result = step(ctx);
      PartOf(b, part) += CpuSeconds() - start;
      return result;
    }
  };
}

RunSteps TimedSteps(const Engines& engines, Breakdown& b) {
  RunSteps s = DefaultRunSteps(engines);
  s.createResultWorkbook = Timed(s.createResultWorkbook, b, "Step 1 workbook");
  s.attachCad = Timed(s.attachCad, b, "Step 3 attach");
  s.openInspectionModel = Timed(s.openInspectionModel, b, "Step 4 model read");
  s.gatherSurfaces = Timed(s.gatherSurfaces, b, "Step 5 surfaces");
  s.matchSurfacePoints = Timed(s.matchSurfacePoints, b, "Step 7 matching");
  s.writeSummary = Timed(s.writeSummary, b, "Step 7 matching");
  s.saveResultModel = Timed(s.saveResultModel, b, "Step 8 model save");
  s.closeResultModel = Timed(s.closeResultModel, b, "Step 8 model save");
  s.saveResultWorkbook = Timed(s.saveResultWorkbook, b, "Step 8 workbook save");
  s.showResultWorkbook = Timed(s.showResultWorkbook, b, "Step 8 workbook save");
  return s;
}

// An application folder with the workbook templates and the point file of the workload.
struct Folder {
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path / "out");
    fs::copy(VEROLIN_TEMPLATE_DIR, path / "excel", fs::copy_options::recursive);
    // The example's working frame is the model's own axes: model coordinates are frame ones.
    std::ofstream points(path / "points.txt", std::ios::binary);
    for (const gp_Pnt& p : bench::TheWorkload().points) {
      char line[96];
      std::snprintf(line, sizeof line, "%.6f,%.6f,%.6f\r\n", p.X(), p.Y(), p.Z());
      points << line;
    }
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path = fs::temp_directory_path() / ("verolin-whole-run-" + std::to_string(::getpid()));
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

std::map<std::string, Breakdown> best;  // by case: the run with the least CPU time

constexpr const char* kManyFacesModel = VEROLIN_MANY_FACES_DIR "/verolin-many-faces.step";
constexpr const char* kManyFacesPoints = VEROLIN_MANY_FACES_DIR "/verolin-many-faces-points.txt";

// Which part and points: the sample part with the workload's points, or the many-face example.
struct Case {
  std::string extension;
  bool manyFaces = false;
};

std::string CaseName(const Case& c) {
  return (c.manyFaces ? "many faces, result model " : "sample part, result model ") + c.extension;
}

void WholeRun(benchmark::State& state, const Case& c) {
  const std::string& extension = c.extension;
  const fs::path& home = TheFolder().path;
  std::uintmax_t modelBytes = 0;
  for (auto _ : state) {
    Breakdown b;
    const double start = CpuSeconds();
    AppState app;
    app.paths = MakeAppPaths(home.string());
    app.textAttributes = bench::SampleTextAttributes();
    RunSettings s;
    s.tKensa = "検査";
    s.tPartsNo = "VR-1";
    s.tPointFile = c.manyFaces ? kManyFacesPoints : (home / "points.txt").string();
    s.tModelName = c.manyFaces ? kManyFacesModel : bench::kSampleModel;
    s.tUpModelName = (home / "out" / ("result" + extension)).string();
    s.tLimitMin = "-0.1";
    s.tLimitMax = "0.1";
    s.tProbe = "0.5";
    s.tResultFile = (home / "out" / "result").string();
    s.cGosahojyo = kGosahojyoOn;
    s.tThickness = "2";
    s.tScale = "10";
    s.cDispUpdate = kDispUpdateOn;
    testing::ScriptedUi ui;
    if (!ValidateRunSettings(s, app.paths, ui)) {
      state.SkipWithError("the settings were refused");
      break;
    }
    {
      Engines engines = MakeEngines({"Millimeter"});
      RunLog log;
      const RunOutcome outcome =
          RunInspection(s, app.textAttributes, app, ui, log, TimedSteps(engines, b));
      if (outcome != RunOutcome::Completed) {
        state.SkipWithError("the run did not complete");
        break;
      }
      const double teardown = CpuSeconds();
      engines = Engines{};
      PartOf(b, "engines' teardown") += CpuSeconds() - teardown;
    }
    double steps = 0.0;
    for (const auto& [name, seconds] : b) steps += seconds;
    PartOf(b, "rest (Step 2, parameter file, log)") += CpuSeconds() - start - steps;
    double total = 0.0;
    for (const auto& [name, seconds] : b) total += seconds;
    auto& kept = best[CaseName(c)];
    double keptTotal = 0.0;
    for (const auto& [name, seconds] : kept) keptTotal += seconds;
    if (kept.empty() || total < keptTotal) kept = b;
    modelBytes = fs::file_size(s.tUpModelName);
  }
  state.counters["model_MB"] = static_cast<double>(modelBytes) / 1e6;
}

BENCHMARK_CAPTURE(WholeRun, step, Case{".step", false})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(WholeRun, xbf, Case{".xbf", false})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(WholeRun, many_faces_step, Case{".step", true})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(3);

// The many-face model read alone, as Step 4 reads it.
double manyFacesRead = 0.0;

void ManyFacesModelRead(benchmark::State& state) {
  for (auto _ : state) {
    Engines engines = MakeEngines({"Millimeter"});
    OpenModelRequest request;
    request.path = kManyFacesModel;
    const double start = CpuSeconds();
    const OpenedModel opened = engines.reference->Open(request);
    const double seconds = CpuSeconds() - start;
    benchmark::DoNotOptimize(opened.document);
    if (manyFacesRead == 0.0 || seconds < manyFacesRead) manyFacesRead = seconds;
  }
}
BENCHMARK(ManyFacesModelRead)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(3);

double Total(const Breakdown& b) {
  double total = 0.0;
  for (const auto& [name, seconds] : b) total += seconds;
  return total;
}

void PrintBreakdowns() {
  for (const auto& [caseName, b] : best) {
    double total = 0.0, step7 = 0.0, step8 = 0.0, save = 0.0;
    for (const auto& [name, seconds] : b) {
      total += seconds;
      if (name.rfind("Step 7", 0) == 0) step7 += seconds;
      if (name.rfind("Step 8", 0) == 0) step8 += seconds;
      if (name == "Step 8 model save") save += seconds;
    }
    if (total <= 0.0) continue;
    std::printf("\nWhole run, %d points, %s: %.3f s CPU (least of the runs)\n", bench::kPoints,
                caseName.c_str(), total);
    for (const auto& [name, seconds] : b) {
      std::printf("  %-36s %8.3f s %5.1f %%\n", name.c_str(), seconds, 100.0 * seconds / total);
    }
    if (step7 > 0.0) {
      std::printf("  Step 8 / Step 7 = %.2fx (model save alone %.2fx)%s\n", step8 / step7,
                  save / step7, caseName == CaseName({".step", false}) ? " (goal <= 1.0x)" : "");
    }
  }
  const auto sample = best.find(CaseName({".step", false}));
  const auto many = best.find(CaseName({".step", true}));
  if (sample != best.end() && many != best.end() && manyFacesRead > 0.0) {
    const double limit = 2.0 * Total(sample->second) + manyFacesRead;
    std::printf(
        "\nMany faces: %.3f s CPU (goal <= 1.5 s); sample part %.3f s, many-face model read "
        "%.3f s: goal <= 2 x sample + read = %.3f s\n",
        Total(many->second), Total(sample->second), manyFacesRead, limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintBreakdowns();
  benchmark::Shutdown();
  return 0;
}
