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
// colour and its symbol. Both are repeated and the least CPU time of the repeats
// is compared; goal: at most 1.3x. BarePlacement (the point alone, not styled),
// LineArithmetic (the nearest-line search and the deviation alone), PlaceMarkAndSearch and
// PlaceMarkSearchAndProgress (Step 7's pieces added one by one) show where the time goes.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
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
#include "run/progress.h"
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
                         [&texts](const std::string&) { ++texts; })
              .fitResult;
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
  void ShowEndDialog(const std::string&) override {}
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
    AttachCad(host);
    if (OpenInspectionModel(ctx, host, host) != StepResult::Continue ||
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
  RunContext ctx{ui, log, app};
};

void Step7(HoleRun& run) {
  RunContext& ctx = run.ctx;
  matchHolePoints(ctx, run.host, [](RunContext&, const HoleRow&) {});
  benchmark::DoNotOptimize(ctx.passCount);
}

// Step 7's placement of one result point at g, through the marks port.
ElementHandle PlacePoint(HoleRun& run, const Vec3& g) {
  const PlacedResultPoint placed = run.host.PlaceResultPoint(run.ctx.model.geomSet, g);
  if (!placed.outcome.made) throw std::runtime_error("a result point could not be placed");
  return placed.point;
}

// Every result point placed and marked as Step 7 marks it, and nothing else.
void PlacePointsAlone(HoleRun& run) {
  RunContext& ctx = run.ctx;
  int j = 0;
  for (const Vec3& p : ctx.points.ptData) {
    const ElementHandle point = PlacePoint(run, localToGlobal(ctx.workingFrame, p));
    // Half pass and half fail, as the symbols differ.
    MarkResultPoint(run.host, point, ++j % 2 == 0 ? JudgeClass::pass : JudgeClass::over);
  }
}

void BarePlacement(HoleRun& run) {
  RunContext& ctx = run.ctx;
  for (const Vec3& p : ctx.points.ptData) PlacePoint(run, localToGlobal(ctx.workingFrame, p));
}

// Each point's nearest line as Step 7 finds it: all points at once, on lines already in memory.
std::vector<NearestLineNumber> NearestOfAll(RunContext& ctx, std::vector<Vec3>& globals) {
  std::vector<std::optional<Line3>> read;
  for (const Line3& l : TenLines()) read.push_back(l);
  globals.clear();
  for (const Vec3& p : ctx.points.ptData) globals.push_back(localToGlobal(ctx.workingFrame, p));
  return nearestLineSearch(globals, lineTable(read));
}

// Step 7's line arithmetic alone: nearest of the 10 lines and the deviation in frame coordinates
// for every point.
void LineArithmetic(HoleRun& run) {
  RunContext& ctx = run.ctx;
  std::vector<Vec3> globals;
  const std::vector<NearestLineNumber> nearest = NearestOfAll(ctx, globals);
  const std::vector<Line3> lines = TenLines();
  const AxisFrame& frame = ctx.workingFrame;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    const Line3& line = lines[static_cast<std::size_t>(nearest[i].minLineId - 1)];
    const Line3 local{
        {dotVec(frame.axisVecX, line.direction), dotVec(frame.axisVecY, line.direction),
         dotVec(frame.axisVecZ, line.direction)},
        globalToLocal(frame, line.point)};
    benchmark::DoNotOptimize(
        diffVec(projPtOnLine(local, ctx.points.ptData[i]), ctx.points.ptData[i]));
  }
}

// Placing and marking, with the nearest-line search of each point.
void PlaceMarkAndSearch(HoleRun& run) {
  RunContext& ctx = run.ctx;
  std::vector<Vec3> globals;
  const std::vector<NearestLineNumber> nearest = NearestOfAll(ctx, globals);
  for (std::size_t i = 0; i < globals.size(); ++i) {
    const ElementHandle point = PlacePoint(run, globals[i]);
    benchmark::DoNotOptimize(nearest[i]);
    MarkResultPoint(run.host, point, i % 2 == 1 ? JudgeClass::pass : JudgeClass::over);
  }
}

// The same with the progress text, value and cancel point after each point.
void PlaceMarkSearchAndProgress(HoleRun& run) {
  RunContext& ctx = run.ctx;
  std::vector<Vec3> globals;
  const std::vector<NearestLineNumber> nearest = NearestOfAll(ctx, globals);
  PointProgressText text(kPoints);
  for (std::size_t i = 0; i < globals.size(); ++i) {
    const ElementHandle point = PlacePoint(run, globals[i]);
    benchmark::DoNotOptimize(nearest[i]);
    MarkResultPoint(run.host, point, i % 2 == 1 ? JudgeClass::pass : JudgeClass::over);
    const int j = static_cast<int>(i) + 1;
    ShowProgressText(ctx, text.For(j));
    ctx.progress = MatchingProgressValue(j, kPoints);
    ShowProgressValue(ctx);
    benchmark::DoNotOptimize(CheckCancel(ctx));
  }
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Part {
  const char* name;
  void (*body)(HoleRun&);
  double least = 0.0;  // ms of CPU, least over the rounds
};

// Each of the parts once per round, each on a model fresh from the file, in an order that turns
// from round to round: whatever the other users of the machine do falls on all parts alike, and
// the least of many rounds is the part's own cost.
std::vector<Part> parts = {{"Step7", Step7},
                           {"PlacePointsAlone", PlacePointsAlone},
                           {"BarePlacement", BarePlacement},
                           {"LineArithmetic", LineArithmetic},
                           {"PlaceMarkAndSearch", PlaceMarkAndSearch},
                           {"PlaceMarkSearchAndProgress", PlaceMarkSearchAndProgress}};

void Step7AgainstPlacement(benchmark::State& state) {
  for (Part& part : parts) part.least = 1e300;
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
      Part& part = parts[(round + k) % parts.size()];
      auto run = std::make_unique<HoleRun>();
      const double start = ThreadCpuMs();
      part.body(*run);
      part.least = std::min(part.least, ThreadCpuMs() - start);
    }
    ++round;
  }
  for (const Part& part : parts) state.counters[part.name] = part.least;
}

BENCHMARK(LineBestFit)->Unit(benchmark::kMillisecond);
BENCHMARK(Step7AgainstPlacement)->Unit(benchmark::kMillisecond)->Iterations(80);

void PrintRatios() {
  const double step7 = parts[0].least;
  if (step7 <= 0.0 || step7 >= 1e300) return;
  std::printf("Step 7, display off, 2,000 points x 10 lines: %.3f ms CPU (least of the rounds)\n",
              step7);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    std::printf("Step 7 / %-26s = %.2fx CPU (%.3f ms)%s\n", parts[k].name, step7 / parts[k].least,
                parts[k].least, k == 1 ? "  goal <= 1.3x" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
