// Opening the results window on a 2,000-point result model (deviation lines and notes on), saved
// as STEP by a real run on the bundled example part. Measured apart: reading the model file, the
// scene and the workbook rows taken from it, building the presentation up to its first frame
// (an off-screen OCCT view), and the whole window from the file until its view has drawn.
// Goal: the whole under 2 s. Run under xvfb-run (software OpenGL is the worst case). CPU times
// are those of the whole process, the renderer's threads included: on a loaded machine they
// show what the work costs where the real times show what it took.

#include <benchmark/benchmark.h>

#include <AIS_InteractiveContext.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <unistd.h>
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/engines.h"
#include "app/results_source.h"
#include "app/scene_of_model.h"
#include "fakes/scripted_ui.h"
#include "hosts/occt/model_file.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/validate_run_settings.h"
#include "view/open_results.h"
#include "view/result_scene.h"
#include "view/result_sheet.h"
#include "view/results_data.h"
#include "view/results_window.h"
#include "view/scene_presentation.h"
#include "view/scene_view.h"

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
    if (RunInspection(s, app.textAttributes, app, ui, log, DefaultRunSteps(engines)) !=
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
BENCHMARK(BM_ReadModel)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SceneAndRows(benchmark::State& state) {
  const ResultFiles& f = Files();
  const auto model = occt::ReadModelFile(f.model);
  const ResultsSource source = ResultsSourceOf(nullptr);
  std::size_t points = 0, lines = 0, notes = 0;
  for (auto _ : state) {
    const ResultScene scene = SceneOfModel(*model);
    const ResultSheet sheet = ReadResultWorkbook(source, f.workbook);
    benchmark::DoNotOptimize(PointsOfRows(scene, sheet.rows));
    points = scene.points.size();
    lines = scene.lines.size();
    notes = scene.notes.size();
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_SceneAndRows)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// An off-screen OCCT view of 1200 x 700 pixels on the X display.
struct OffscreenView {
  Handle(V3d_Viewer) viewer;
  Handle(AIS_InteractiveContext) context;
  Handle(V3d_View) view;

  explicit OffscreenView(const Handle(OpenGl_GraphicDriver) & driver) {
    viewer = new V3d_Viewer(driver);
    viewer->SetDefaultLights();
    viewer->SetLightOn();
    context = new AIS_InteractiveContext(viewer);
    view = viewer->CreateView();
    view->SetImmediateUpdate(false);
    Handle(Xw_Window) window =
        new Xw_Window(driver->GetDisplayConnection(), "bench", 0, 0, 1200, 700);
    window->SetVirtual(true);
    view->SetWindow(window);
  }
  ~OffscreenView() {
    context->RemoveAll(false);
    view->Remove();
  }
  void ShowFitted(const ResultScene& scene, bool withNotes) {
    DisplayScene(context, scene, withNotes);
    view->SetProj(V3d_XposYnegZpos);
    view->FitAll(0.05, false);
    view->Redraw();
  }
};

Handle(OpenGl_GraphicDriver) NewDriver() {
  return new OpenGl_GraphicDriver(new Aspect_DisplayConnection(), true);
}

// The presentation in an off-screen view, up to its first frame. The window draws the notes
// itself (one texture, one array of quads); argument 1 has OCCT draw them as texts instead, the
// way the pictures for reports are made.
void BM_PresentationFirstFrame(benchmark::State& state) {
  const ResultScene scene = SceneOfModel(*occt::ReadModelFile(Files().model));
  const Handle(OpenGl_GraphicDriver) driver = NewDriver();
  for (auto _ : state) {
    OffscreenView v(driver);
    v.ShowFitted(scene, state.range(0) != 0);
  }
}
BENCHMARK(BM_PresentationFirstFrame)
    ->MeasureProcessCPUTime()
    ->ArgName("occtNotes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void SendMouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

// Waits until the window has shown the view's next frame: drawn by OCCT and the notes, then
// composed by Qt into the window and swapped, as on screen. (Nothing is read back.)
bool ShowNextFrame(SceneView* view) {
  QEventLoop loop;
  QTimer late;
  late.setSingleShot(true);
  QObject::connect(view, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
  QObject::connect(&late, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
  late.start(5000);
  view->update();
  return loop.exec() == 0;
}

// Turning the view in the window as a left-button drag does: every iteration moves the mouse by
// 8 pixels and waits until the window has shown that frame. Argument 1 ends every frame with a
// read-back of the view as a picture as well, the way the window saves one.
void BM_RotateWindow(benchmark::State& state) {
  ResultsWindow* w = ShowResultsOfFile(nullptr, ResultsSourceOf(nullptr), Files().model, "");
  if (w == nullptr) std::abort();
  QApplication::processEvents();
  SceneView* view = w->View();
  if (view == nullptr) {
    state.SkipWithError(w->ViewMessage().toStdString().c_str());
    delete w;
    return;
  }
  const bool readBack = state.range(0) != 0;
  const QImage before = view->grabFramebuffer();
  ShowNextFrame(view);
  const QPointF centre(view->width() / 2.0, view->height() / 2.0);
  SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  double dx = 0.0;
  for (auto _ : state) {
    dx = dx >= 200.0 ? -200.0 : dx + 8.0;
    SendMouse(view, QEvent::MouseMove, centre + QPointF(dx, 0.0), Qt::NoButton, Qt::LeftButton);
    if (!ShowNextFrame(view)) {
      state.SkipWithError("the window showed no frame");
      break;
    }
    if (readBack) benchmark::DoNotOptimize(view->grabFramebuffer());
  }
  SendMouse(view, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
  if (view->grabFramebuffer() == before) state.SkipWithError("the view did not turn");
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  delete w;
  QApplication::processEvents();
}
BENCHMARK(BM_RotateWindow)
    ->MeasureProcessCPUTime()
    ->ArgName("readBack")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

// From the file to a window whose view has drawn its first frame.
void BM_OpenResultsWindow(benchmark::State& state) {
  const ResultFiles& f = Files();
  for (auto _ : state) {
    ResultsWindow* w = ShowResultsOfFile(nullptr, ResultsSourceOf(nullptr), f.model, "");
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
BENCHMARK(BM_OpenResultsWindow)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
