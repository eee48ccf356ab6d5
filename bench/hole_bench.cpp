// Hole position at its largest: 2,000 points against 10 reference lines.
//
// LineBestFit: the line search with all six values free, on points measured along the lines
// (deviations up to about 0.05 mm) and then misplaced by a small rigid motion. Goal: under 100 ms.
//
// Step7: the hole matching loop on the model engine, display update off, the rows written by a
// writer that does nothing (the workbook has its own benchmark) and the progress shown to a
// dialog that does nothing (the test double's recording of every text is no cost of the loop).
// PlacePointsAlone: in the same program run, each of the same result points put into the model as
// Step 7 puts it, with what a placed result point needs whatever its line: the point, its
// reference, its colour and its symbol. Both are repeated and the least CPU time of the repeats
// is compared; goal: at most 1.3x. BarePlacement (the point and its reference, no marks) and
// LineArithmetic (the nearest-line search and the deviation alone) show where the time goes.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_sheet_host.h"
#include "geometry/vector_ops.h"
#include "hole/gather_lines.h"
#include "hole/line_best_fit.h"
#include "hole/match_hole_points.h"
#include "hole/reference_lines.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/open_inspection_model.h"
#include "model/result_annotation.h"
#include "run/app_state.h"
#include "run/run_log.h"
#include "run/user_interface.h"

namespace {

using namespace verolin;

constexpr int kPoints = 2000;
constexpr int kLines = 10;

// Ten bounded lines in different directions, about 100 mm long, spread over a 200 mm part.
std::vector<Line3> TenLines() {
  std::vector<Line3> lines;
  for (int i = 0; i < kLines; ++i) {
    const double a = 0.7 * i, b = 0.4 * i;
    const Vec3 dir = normVec({std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)});
    lines.push_back({dir, {20.0 * i, 15.0 * (i % 4), 10.0 * (i % 3)}});
  }
  return lines;
}

// Points along the lines (model = frame coordinates), off by up to 0.05 mm across the line.
std::vector<Vec3> PointsOnLines(const std::vector<Line3>& lines) {
  std::vector<Vec3> points;
  for (int j = 0; j < kPoints; ++j) {
    const Line3& l = lines[static_cast<std::size_t>(j % kLines)];
    const double t = -50.0 + 100.0 * ((j * 37) % 199) / 198.0;
    Vec3 side = std::abs(l.direction.Z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const double along = dotVec(side, l.direction);
    side = normVec({side.X - along * l.direction.X, side.Y - along * l.direction.Y,
                    side.Z - along * l.direction.Z});
    const double off = 0.05 * std::sin(1.3 * j);
    points.push_back({l.point.X + t * l.direction.X + off * side.X,
                      l.point.Y + t * l.direction.Y + off * side.Y,
                      l.point.Z + t * l.direction.Z + off * side.Z});
  }
  return points;
}

void LineBestFit(benchmark::State& state) {
  const std::vector<Line3> lines = TenLines();
  LineFitProblem problem;
  problem.lines = lines;
  problem.tLimitMin = 0.0;
  problem.tLimitMax = 0.05;
  // Misplaced by 0.1 degree about each axis and (0.2, -0.15, 0.1) mm.
  FitParams motion;
  motion.moveX = 0.2;
  motion.moveY = -0.15;
  motion.moveZ = 0.1;
  motion.rotX = motion.rotY = motion.rotZ = 0.1;
  const AxisFrame misplaced = fitFrame(AxisFrame{}, motion);
  for (const Vec3& g : PointsOnLines(lines)) problem.ptData.push_back(globalToLocal(misplaced, g));

  RunLog log;  // closed: the trace lines are formatted, not written
  int texts = 0;
  FitParams fit;
  for (auto _ : state) {
    fit = runLineBestFit(problem, 1.0, 1, {true, true, true, true, true, true}, log,
                         [&texts](const std::string&) { ++texts; });
    benchmark::DoNotOptimize(fit);
  }
  state.counters["start"] = offsetSmallPosLine(problem, FitParams{}).score;
  state.counters["found"] = offsetSmallPosLine(problem, fit).score;
}

// --- Step 7 on the model engine.

const std::string& ModelPath() {
  static const std::string path = [] {
    std::vector<occt::ModelShape> shapes;
    int n = 0;
    for (const Line3& l : TenLines()) {
      const gp_Pnt a(l.point.X - 60 * l.direction.X, l.point.Y - 60 * l.direction.Y,
                     l.point.Z - 60 * l.direction.Z);
      const gp_Pnt b(l.point.X + 60 * l.direction.X, l.point.Y + 60 * l.direction.Y,
                     l.point.Z + 60 * l.direction.Z);
      shapes.push_back({"Line." + std::to_string(++n), BRepBuilderAPI_MakeEdge(a, b).Shape(), true,
                        std::nullopt});
    }
    const auto model = occt::MakeModelWithSet("Hole-Bench", "Verolin", shapes);
    const std::string file =
        (std::filesystem::temp_directory_path() / "verolin-hole-bench.xbf").string();
    occt::WriteModelFile(*model, file);
    return file;
  }();
  return path;
}

// A progress dialog that shows nothing and is never cancelled.
class QuietUi : public UserInterface {
 public:
  MessageAnswer ShowMessage(const std::string&, const std::string&, MessageButtons,
                            MessageIcon) override {
    return MessageAnswer::No;
  }
  void ShowProgressDialog() override {}
  void UnloadProgressDialog() override {}
  void SetProgressText(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
  void SetProgressValue(float value) override { benchmark::DoNotOptimize(value); }
  void ProcessEvents() override {}
  void ShowEndDialog() override {}
  void ShowWorkbook(const std::string&) override {}
};

struct HoleRun {
  HoleRun() {
    RunSettings& s = ctx.settings;
    s.cSyubetu = kHolePosition;
    s.tModelName = ModelPath();
    s.limitMin = 0.0;
    s.limitMax = 0.03;
    s.cDispUpdate = kDispUpdateOff;
    AttachCad(ctx);
    if (OpenInspectionModel(ctx) != StepResult::Continue ||
        gatherLines(ctx) != StepResult::Continue || ctx.lines.size() != kLines) {
      throw std::runtime_error("the bench model did not open");
    }
    ctx.points.ptData = PointsOnLines(TenLines());
    ctx.points.ptCnt = kPoints;
  }
  occt::OcctCadHost host{"Millimeter"};
  testing::FakeSheetHost sheet;
  QuietUi ui;
  RunLog log;
  AppState app;
  RunContext ctx{host, sheet, ui, log, app};
};

template <class Body>
void OnFreshModel(benchmark::State& state, Body&& body) {
  for (auto _ : state) {
    state.PauseTiming();
    // Every run adds its points to the model: each iteration starts from the file.
    auto run = std::make_unique<HoleRun>();
    state.ResumeTiming();
    body(run->ctx);
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = kPoints;
}

void Step7(benchmark::State& state) {
  int passed = 0;
  OnFreshModel(state, [&](RunContext& ctx) {
    matchHolePoints(ctx, [](RunContext&, const HoleRow&) {});
    passed = ctx.passCount;
  });
  state.counters["passed"] = passed;
}

// Step 7's placement of one result point: the point at g and its reference.
ElementHandle PlacePoint(RunContext& ctx, const Vec3& g) {
  CadHost& cad = ctx.cad;
  const ModelObjects& m = ctx.model;
  const ShapeFactoryHandle factory = cad.ShapeFactoryOf(m.part);
  const ElementHandle point = cad.CreatePointXYZ(factory, g.X, g.Y, g.Z);
  cad.AppendShape(m.geomSet, point);
  cad.UpdateElement(m.part, point);
  cad.UpdatePart(m.part);
  benchmark::DoNotOptimize(cad.MakeReference(m.part, point));
  return point;
}

// Every result point placed and marked as Step 7 marks it, and nothing else.
void PlacePointsAlone(benchmark::State& state) {
  OnFreshModel(state, [](RunContext& ctx) {
    int j = 0;
    for (const Vec3& p : ctx.points.ptData) {
      const ElementHandle point = PlacePoint(ctx, localToGlobal(ctx.workingFrame, p));
      // Half pass and half fail, as the symbols differ.
      MarkResultPoint(ctx, point, ++j % 2 == 0 ? JudgeClass::pass : JudgeClass::over);
    }
  });
}

void BarePlacement(benchmark::State& state) {
  OnFreshModel(state, [](RunContext& ctx) {
    for (const Vec3& p : ctx.points.ptData) PlacePoint(ctx, localToGlobal(ctx.workingFrame, p));
  });
}

// The line arithmetic of Step 7 alone: nearest of the 10 lines and the deviation in frame
// coordinates for every point, on lines already in memory.
void LineArithmetic(benchmark::State& state) {
  std::vector<std::optional<Line3>> lines;
  for (const Line3& l : TenLines()) lines.push_back(l);
  const std::vector<Vec3> points = PointsOnLines(TenLines());
  const AxisFrame frame;
  for (auto _ : state) {
    for (const Vec3& p : points) {
      const NearestLine n = nearestLineSearch(localToGlobal(frame, p), lines);
      const Line3 local{
          {dotVec(frame.axisVecX, n.line.direction), dotVec(frame.axisVecY, n.line.direction),
           dotVec(frame.axisVecZ, n.line.direction)},
          globalToLocal(frame, n.line.point)};
      benchmark::DoNotOptimize(diffVec(projPtOnLine(local, p), p));
    }
  }
  state.counters["points"] = kPoints;
}

double Least(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

constexpr int kRepeats = 7;

BENCHMARK(LineBestFit)->Unit(benchmark::kMillisecond);
BENCHMARK(LineArithmetic)->Unit(benchmark::kMillisecond);
// Interleaved repeats would be fairer still, but each repeat already starts from a fresh model.
BENCHMARK(BarePlacement)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(kRepeats)
    ->ComputeStatistics("least", Least)
    ->DisplayAggregatesOnly(true);
BENCHMARK(PlacePointsAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(kRepeats)
    ->ComputeStatistics("least", Least)
    ->DisplayAggregatesOnly(true);
BENCHMARK(Step7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(kRepeats)
    ->ComputeStatistics("least", Least)
    ->DisplayAggregatesOnly(true);

// Keeps each benchmark's time (the least of its repeats when repeated) so that the ratios can be
// printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool kept =
          run.run_type == Run::RT_Aggregate ? run.aggregate_name == "least" : run.repetitions <= 1;
      if (!kept) continue;
      real_[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpu_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Both clocks: on a shared machine the wall clock also counts other people's work.
  void PrintRatios() const {
    const double step7 = Time(cpu_, "Step7");
    if (step7 <= 0.0) return;
    std::printf("Step 7, display off, 2,000 points x 10 lines: %.3f ms CPU (least of %d)\n", step7,
                kRepeats);
    for (const char* part : {"PlacePointsAlone", "BarePlacement", "LineArithmetic"}) {
      const double cpu = Time(cpu_, part), real = Time(real_, part);
      if (cpu <= 0.0) continue;
      std::printf("Step 7 / %-16s = %.2fx CPU, %.2fx wall%s\n", part, step7 / cpu,
                  Time(real_, "Step7") / real,
                  std::string(part) == "PlacePointsAlone" ? " (goal <= 1.3x CPU)" : "");
    }
  }

 private:
  static double Time(const std::map<std::string, double>& times, const std::string& name) {
    const auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> real_;
  std::map<std::string, double> cpu_;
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
