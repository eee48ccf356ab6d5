// Opening the results window on a 2,000-point result model (deviation lines and notes on), saved
// as STEP by a real run on the bundled example part. Measured apart: reading the model file, the
// scene and the workbook rows taken from it, building the presentation up to its first frame
// (an off-screen OCCT view), and the whole window from the file until its view has drawn.
// Goal: the whole under 2 s. Run under xvfb-run (software OpenGL is the worst case).

#include <benchmark/benchmark.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <unistd.h>
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/engines.h"
#include "fakes/scripted_ui.h"
#include "hosts/occt/model_file.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/validate_run_settings.h"
#include "view/open_results.h"
#include "view/result_scene.h"
#include "view/result_sheet.h"
#include "view/results_window.h"
#include "view/scene_presentation.h"

namespace {

using namespace verolin;
namespace fs = std::filesystem;

constexpr int kPoints = 2000;

struct ResultFiles {
  fs::path home;
  std::string model;
  std::string workbook;
};

// One run of the example part on 2,000 points (its 24 points over and over), display update and
// deviation lines on, the result saved as STEP.
const ResultFiles& Files() {
  static const ResultFiles files = [] {
    ResultFiles f;
    f.home = fs::temp_directory_path() / ("verolin-view-bench-" + std::to_string(::getpid()));
    fs::create_directories(f.home);
    fs::copy(VEROLIN_TEMPLATE_DIR, f.home / "excel", fs::copy_options::recursive);
    std::ifstream in(VEROLIN_EXAMPLES_DIR "/verolin-sample-points.txt");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty()) lines.push_back(l);
    }
    std::ofstream out(f.home / "points.txt");
    for (int i = 0; i < kPoints; ++i)
      out << lines[static_cast<std::size_t>(i) % lines.size()] << "\n";
    out.close();

    AppState app;
    app.paths = MakeAppPaths(f.home.string());
    RunSettings s;
    s.tKensa = "bench";
    s.tPartsNo = "bench";
    s.tPointFile = (f.home / "points.txt").string();
    s.tModelName = VEROLIN_EXAMPLES_DIR "/verolin-sample.step";
    s.tUpModelName = (f.home / "result.step").string();
    s.tLimitMin = "-0.1";
    s.tLimitMax = "0.1";
    s.tProbe = "0.5";
    s.tResultFile = (f.home / "result").string();
    s.cGosahojyo = kGosahojyoOn;
    s.tThickness = "2";
    s.tScale = "10";
    s.cDispUpdate = kDispUpdateOn;
    testing::ScriptedUi ui;
    if (!ValidateRunSettings(s, app.paths, ui)) std::abort();
    Engines engines = MakeEngines();
    RunLog log;
    if (RunInspection(s, app, ui, *engines.cad, *engines.sheet, log, DefaultRunSteps()) !=
        RunOutcome::Completed) {
      std::abort();
    }
    f.model = s.tUpModelName;
    f.workbook = f.home.string() + "/result.xlsx";
    return f;
  }();
  return files;
}

void BM_ReadModel(benchmark::State& state) {
  const ResultFiles& f = Files();
  for (auto _ : state) benchmark::DoNotOptimize(occt::ReadModelFile(f.model));
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SceneAndRows(benchmark::State& state) {
  const ResultFiles& f = Files();
  const auto model = occt::ReadModelFile(f.model);
  std::size_t points = 0, lines = 0, notes = 0;
  for (auto _ : state) {
    const ResultScene scene = SceneOf(*model);
    const ResultSheet sheet = ReadResultWorkbook(f.workbook);
    benchmark::DoNotOptimize(PointsOfRows(scene, sheet.rows));
    points = scene.points.size();
    lines = scene.lines.size();
    notes = scene.notes.size();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_SceneAndRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The presentation in an off-screen view, up to its first frame (1200 x 700).
void BM_PresentationFirstFrame(benchmark::State& state) {
  const ResultFiles& f = Files();
  const ResultScene scene = SceneOf(*occt::ReadModelFile(f.model));
  Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
  Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(display, true);
  for (auto _ : state) {
    Handle(V3d_Viewer) viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    Handle(AIS_InteractiveContext) context = new AIS_InteractiveContext(viewer);
    Handle(V3d_View) view = viewer->CreateView();
    Handle(Xw_Window) window = new Xw_Window(display, "bench", 0, 0, 1200, 700);
    window->SetVirtual(true);
    view->SetWindow(window);
    DisplayScene(context, scene);
    view->SetProj(V3d_XposYnegZpos);
    view->FitAll(0.05, false);
    view->Redraw();
    context->RemoveAll(false);
    view->Remove();
  }
}
BENCHMARK(BM_PresentationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the file to a window whose view has drawn its first frame.
void BM_OpenResultsWindow(benchmark::State& state) {
  const ResultFiles& f = Files();
  for (auto _ : state) {
    ResultsWindow* w = ShowResultsOfFile(nullptr, f.model, "");
    if (w == nullptr) std::abort();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->ViewPicture());
    state.PauseTiming();
    if (w->View() == nullptr) state.SkipWithError(w->ViewMessage().toStdString().c_str());
    delete w;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenResultsWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Files();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Files().home);
  return 0;
}
