// The surface best fit. scoreFit on 2,000 targets (goal: at most 5 ns per target); the whole
// search on 2,000 targets with all six values free (goal: under 100 ms); Step 6's measurement of
// 2,000 points on the bundled example part against the bare projection floor of the same
// point-face pairs in the same run (goal: at most 1.5x); the least-squares correction of 2,000
// points on the example part, every foot measured again at every step (goal: at most 1.0 s CPU),
// and the minimax correction after it. The last lines printed are the figures.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bestfit/fit_measurement.h"
#include "bestfit/fit_target.h"
#include "bestfit/iterative_fit.h"
#include "bestfit/surface_feet.h"
#include "bestfit/surface_fit_search.h"
#include "geometry/vector_ops.h"
#include "projection_floor.h"
#include "sample_workload.h"

namespace {

using namespace verolin;

using bench::kPoints;
constexpr TransFlag kAll{true, true, true, true, true, true};

std::string LogPath() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/verolin-bestfit-bench.log";
}

// 2,000 targets on planes, a cylinder and a sphere of a part like the example, probe radius 0.5,
// deviations up to 0.03, the measured points moved by 0.1 .. 0.2 mm and 0.05 .. 0.1 degrees.
std::vector<FitTarget> Targets() {
  std::mt19937 random(6);
  const auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(random()) / 4294967296.0);
  };
  const FitParams motion{0.15, -0.1, 0.2, 0.08, -0.05, 0.1};
  std::vector<FitTarget> targets;
  for (int i = 0; i < kPoints; ++i) {
    Vec3 foot, normal;
    switch (i % 5) {
      case 0:
        foot = {uniform(0, 100), uniform(0, 60), 20};
        normal = {0, 0, 1};
        break;
      case 1:
        foot = {uniform(0, 100), 0, uniform(0, 20)};
        normal = {0, -1, 0};
        break;
      case 2:
        foot = {0, uniform(0, 60), uniform(0, 20)};
        normal = {-1, 0, 0};
        break;
      case 3: {
        const double a = uniform(0, 6.283185307);
        normal = {std::cos(a), std::sin(a), 0};
        foot = {150 + 15 * normal.X, 30 + 15 * normal.Y, uniform(0, 40)};
        break;
      }
      default: {
        const double lon = uniform(0, 6.283185307), lat = uniform(0.2, 1.3);
        normal = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
        foot = {230 + 25 * normal.X, 30 + 25 * normal.Y, 25 * normal.Z};
      }
    }
    const double off = 0.5 + uniform(-0.03, 0.03);
    const Vec3 q{foot.X + off * normal.X, foot.Y + off * normal.Y, foot.Z + off * normal.Z};
    FitTarget t;
    t.measPt = fitMovePt(motion, kAll, q);
    t.footPt = foot;
    t.normal = normal;
    targets.push_back(t);
  }
  orientFitTargets(targets, 1, 0.5);
  return targets;
}

void ScoreFit(benchmark::State& state) {
  const std::vector<FitTarget> targets = Targets();
  FitParams fit{0.01, -0.02, 0.03, 0.01, 0.02, -0.01};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit);
    const FitScore s = scoreFit(targets, fit, kAll, -0.1, 0.1);
    benchmark::DoNotOptimize(s);
  }
  state.counters["ns/target"] = benchmark::Counter(
      static_cast<double>(targets.size()) * 1e-9,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void WholeSearch(benchmark::State& state) {
  const std::vector<FitTarget> start = Targets();
  int scores = 0;
  std::size_t logLines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<FitTarget> targets = start;
    scores = 0;
    logLines = 0;
    state.ResumeTiming();
    SurfaceFitHooks hooks;
    hooks.prepareTargets = [&] { return static_cast<int>(targets.size()); };
    hooks.orientTargets = [&](int sign) { orientFitTargets(targets, sign, 0.5); };
    hooks.score = [&](const FitParams& p) {
      ++scores;
      return scoreFit(targets, p, kAll, -0.1, 0.1);
    };
    hooks.showProgressText = [](const std::string& text) { benchmark::DoNotOptimize(text); };
    hooks.processEvents = [] {};
    hooks.cancelConfirmed = [] { return false; };
    // The log lines are formatted as in a run; only the file write is left out.
    hooks.log = [&](const std::string& line) { logLines += line.size() > 0 ? 1 : 0; };
    const SurfaceFitResult r = runSurfaceBestFit({kAll, 1, 1.0}, hooks);
    benchmark::DoNotOptimize(r);
  }
  state.counters["targets"] = kPoints;
  state.counters["scores"] = scores;
  state.counters["log lines"] = static_cast<double>(logLines);
}

// Step 6's measurement: the temporary point, every surface's projection with its log lines, and
// the normal of every point that reached a surface, written to a real log file.
// The workload's points as a point file gives them: frame coordinates of the working frame.
MeasuredPoints FramePoints(const AxisFrame& frame) {
  MeasuredPoints m;
  for (const gp_Pnt& p : bench::TheWorkload().points) {
    m.ptData.push_back(globalToLocal(frame, Vec3{p.X(), p.Y(), p.Z()}));
  }
  m.ptCnt = static_cast<int>(m.ptData.size());
  return m;
}

void Step6Measurement(benchmark::State& state) {
  bench::TheWorkload();
  std::size_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<bench::SampleRun>(false);
    run->ctx.points = FramePoints(run->ctx.workingFrame);
    run->log.Open(LogPath());
    state.ResumeTiming();
    kept = prepareFitTargets(run->ctx, run->host).size();
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = bench::kPoints;
  state.counters["targets"] = static_cast<double>(kept);
}

void ProjectionFloor(benchmark::State& state) {
  const bench::Workload& w = bench::TheWorkload();
  const auto faces = bench::FloorFaces(w.faces);
  int found = 0;
  for (auto _ : state) found = bench::ProjectEveryPoint(w.points, faces);
  state.counters["points"] = bench::kPoints;
  state.counters["feet"] = found;
}

// The workload's points moved by 0.2 degrees and 0.3 mm, as a point file would give them.
std::vector<Vec3> MovedFramePoints(const AxisFrame& frame) {
  const FitParams motion{0.2, -0.15, 0.1, 0.12, -0.1, 0.08};
  std::vector<Vec3> points;
  for (const Vec3& p : FramePoints(frame).ptData) points.push_back(fitMovePt(motion, kAll, p));
  return points;
}

struct IterativeFigures {
  int iterations = 0;
  double rmsBefore = 0.0, rmsAfter = 0.0, band = 0.0;
  int used = 0;
};
IterativeFigures leastSquaresFigures, minimaxFigures;

// One correction on a fresh model; `minimax` adds the minimax fit after the least-squares one
// (only the minimax part is timed then).
void IterativeCorrection(benchmark::State& state, bool minimax) {
  bench::TheWorkload();
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<bench::SampleRun>(false);
    const std::vector<Vec3> points = MovedFramePoints(run->ctx.workingFrame);
    SurfaceFeet feet(run->ctx, run->host);
    IterativeFitSettings settings;
    settings.tLimitMin = run->ctx.settings.limitMin;
    settings.tLimitMax = run->ctx.settings.limitMax;
    IterativeFitHooks hooks;
    hooks.feet = [&feet](const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers) {
      feet(moved, answers);
    };
    double firstRms = -1.0;
    hooks.log = [&firstRms](const std::string& line) {
      // "LSQ 反復 0: RMS=..." is the first line logged.
      const auto at = line.find("RMS=");
      if (firstRms < 0.0 && at != std::string::npos) firstRms = std::stod(line.substr(at + 4));
    };
    hooks.showProgressText = [](const std::string& text) { benchmark::DoNotOptimize(text); };
    hooks.cancelConfirmed = [] { return false; };
    if (!minimax) state.ResumeTiming();
    IterativeFitResult r = leastSquaresFit(points, settings, hooks);
    IterativeFigures& f = minimax ? minimaxFigures : leastSquaresFigures;
    f.rmsBefore = firstRms;
    if (minimax) {
      state.ResumeTiming();
      r = minimaxFit(points, settings, hooks, r.fit);
    }
    state.PauseTiming();
    f.iterations = r.iterations;
    f.rmsAfter = r.rms;
    f.band = r.largestBand;
    f.used = r.used;
    run.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = bench::kPoints;
  state.counters["iterations"] = (minimax ? minimaxFigures : leastSquaresFigures).iterations;
}

void LeastSquaresCorrection(benchmark::State& state) {
  IterativeCorrection(state, false);
}
void MinimaxCorrection(benchmark::State& state) {
  IterativeCorrection(state, true);
}

BENCHMARK(ScoreFit);
BENCHMARK(WholeSearch)->Unit(benchmark::kMillisecond);
// Repeated, and compared by the least CPU time: the machine is shared and wall times swing.
BENCHMARK(ProjectionFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Step6Measurement)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK(LeastSquaresCorrection)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(MinimaxCorrection)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double t = run.GetAdjustedRealTime();
      const double cpu = run.GetAdjustedCPUTime();
      if (times_.count(name) == 0 || t < times_[name]) times_[name] = t;
      if (cpuTimes_.count(name) == 0 || cpu < cpuTimes_[name]) cpuTimes_[name] = cpu;
      const auto it = run.counters.find("ns/target");
      if (it != run.counters.end()) nsPerTarget_ = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintFigures() const {
    std::printf("scoreFit: %.2f ns per target on %d targets (goal <= 5)\n", nsPerTarget_,
                bench::kPoints);
    std::printf("whole search, %d targets, six values free: %.1f ms (goal < 100)\n", bench::kPoints,
                Time("WholeSearch"));
    const double floor = CpuTime("ProjectionFloor");
    const double step6 = CpuTime("Step6Measurement");
    if (floor > 0.0 && step6 > 0.0) {
      std::printf(
          "Step 6 measurement / projection floor = %.2fx CPU, least of 5 (%.1f ms / %.1f ms, goal "
          "<= 1.5x); wall %.2fx\n",
          step6 / floor, step6, floor, Time("Step6Measurement") / Time("ProjectionFloor"));
    }
    const IterativeFigures& l = leastSquaresFigures;
    std::printf(
        "least-squares correction, %d points (%d reaching a face): %.0f ms CPU, least of 3 (goal "
        "<= 1000), %d iterations, RMS %.4g -> %.3g mm\n",
        bench::kPoints, l.used, CpuTime("LeastSquaresCorrection"), l.iterations, l.rmsBefore,
        l.rmsAfter);
    const IterativeFigures& m = minimaxFigures;
    std::printf(
        "minimax correction after it: %.0f ms CPU, least of 3, %d iterations, largest band "
        "distance %.6g\n",
        CpuTime("MinimaxCorrection"), m.iterations, m.band);
  }

 private:
  double Time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }
  double CpuTime(const std::string& name) const {
    const auto it = cpuTimes_.find(name);
    return it == cpuTimes_.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> cpuTimes_;
  double nsPerTarget_ = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintFigures();
  benchmark::Shutdown();
  return 0;
}
