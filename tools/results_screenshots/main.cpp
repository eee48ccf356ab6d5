// Screenshots of the results window after four runs of the examples (completed, aligned, hole
// position, stopped), of its colour map and of a point's values under the mouse, and of a run of
// 2,000 points with the notes past their limit, taken from the screen with the window manager's
// frame. For tools/results-screenshots.sh, which runs it under a virtual X server with a window
// manager.
// Usage: verolin-results-screenshots APP_FOLDER EXAMPLES_FOLDER OUT_FOLDER MANY_FACES_FOLDER

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/engines.h"
#include "app/results_source.h"
#include "cli/console_ui.h"
#include "run/run_inspection.h"
#include "run/run_log.h"
#include "run/validate_run_settings.h"
#include "ui/app_setup.h"
#include "view/open_results.h"
#include "view/results_window.h"
#include "view/scene_view.h"

namespace {

using namespace verolin;

void Wait(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Moves the mouse over (or clicks) the point of `row` in the window's view.
void Mouse(ResultsWindow& w, int row, bool click) {
  SceneView* view = w.View();
  QPoint at;
  if (view == nullptr || !view->ScreenPosition(w.Data().rowPoints.at(row), at)) return;
  const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  if (click) {
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  } else {
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  }
}

int Shoot(AppState& app, RunSettings settings, const std::string& png,
          const std::function<void(ResultsWindow&)>& before = {}) {
  ConsoleUi ui(app);
  if (!ValidateRunSettings(settings, app.paths, ui)) return 1;
  Engines engines = MakeEngines({});
  RunLog log;
  RunInspection(settings, app.textAttributes, app, ui, *engines.cad, *engines.sheet, log,
                DefaultRunSteps());
  ResultsWindow* w =
      ShowResultsOfRun(nullptr, ResultsSourceOf(engines.cad.get()), settings, app.lastRun);
  w->move(20, 20);
  Wait(2500);
  if (before) {
    before(*w);
    Wait(1000);
  }
  const QRect frame = w->frameGeometry();
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                    frame.width(), frame.height());
  const bool saved = shot.save(QString::fromStdString(png), "PNG");
  w->close();
  Wait(300);
  std::printf("%s %s\n", saved ? "saved" : "NOT saved", png.c_str());
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s APP_FOLDER EXAMPLES_FOLDER OUT_FOLDER MANY_FACES_FOLDER\n",
                 argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  SetUpApplication(application);
  const std::string home = argv[1], examples = std::string(argv[2]) + "/",
                    out = std::string(argv[3]) + "/", manyFaces = std::string(argv[4]) + "/";
  AppState app;
  app.paths = MakeAppPaths(home);

  RunSettings s;
  s.tKensa = "検査 太郎";
  s.tPartsNo = "VR-0001";
  s.tPointFile = examples + "verolin-sample-points.txt";
  s.tModelName = examples + "verolin-sample.step";
  s.tUpModelName = home + "/out/verolin-sample-Verolin.step";
  s.tLimitMin = "-0.1";
  s.tLimitMax = "0.1";
  s.tProbe = "0.5";
  s.tResultFile = home + "/out/verolin-sample-result";
  s.cKitaiti = kKitaitiOn;
  s.cGosahojyo = kGosahojyoOn;
  s.tThickness = "2";
  s.tScale = "10";
  s.cDispUpdate = kDispUpdateOn;
  int failures = Shoot(app, s, out + "results-completed.png");
  // With the colour map on, and its report (tools/results-screenshots.sh shows its first page).
  failures += Shoot(app, s, out + "results-colour-map.png", [&home](ResultsWindow& w) {
    w.SetColourMap(true);
    Wait(1000);
    const QString problem =
        w.ExportReport(QString::fromStdString(home + "/out/report-colour-map.pdf"));
    if (!problem.isEmpty()) std::fprintf(stderr, "%s\n", problem.toStdString().c_str());
  });
  // Point 7 clicked (its row chosen, the view zoomed to it), then the mouse resting on it.
  failures += Shoot(app, s, out + "results-point-values.png", [](ResultsWindow& w) {
    Mouse(w, 6, true);
    Wait(500);
    Mouse(w, 6, false);
  });

  RunSettings aligned = s;
  aligned.tPointFile = examples + "verolin-sample-bestfit-points.txt";
  aligned.tUpModelName = home + "/out/verolin-sample-bestfit.step";
  aligned.tResultFile = home + "/out/verolin-sample-bestfit";
  aligned.cKitaiti = kKitaitiOff;
  aligned.cGosahojyo = kGosahojyoOff;
  aligned.cBestfit = kBestfitOn;
  aligned.cHoseiMode = kHoseiAccuracy;
  failures += Shoot(app, aligned, out + "results-aligned.png");

  RunSettings hole = s;
  hole.cSyubetu = kHolePosition;
  hole.tPointFile = examples + "verolin-sample-holes-moved.txt";
  hole.tUpModelName = home + "/out/verolin-sample-holes-Verolin.step";
  hole.tResultFile = home + "/out/verolin-sample-holes-result";
  hole.tLimitMin = "0";
  hole.tProbe = "";
  hole.cKitaiti = kKitaitiOff;
  hole.cBestfit = kBestfitOn;
  hole.cHoseiMode = kHoseiAccuracy;
  failures += Shoot(app, hole, out + "results-hole.png");

  // A bad line in the point file after a completed run of the same names.
  RunSettings stopped = s;
  stopped.tPointFile = home + "/bad-points.txt";
  std::ofstream(stopped.tPointFile) << "12.5,10.25,20.5\n37.75,44.5\n";
  failures += Shoot(app, stopped, out + "results-stopped.png");

  // 2,000 points on a part of 1,126 faces: only the failing points keep their notes.
  RunSettings large = s;
  large.tPointFile = manyFaces + "verolin-many-faces-points.txt";
  large.tModelName = manyFaces + "verolin-many-faces.step";
  large.tUpModelName = home + "/out/verolin-many-faces-Verolin.step";
  large.tResultFile = home + "/out/verolin-many-faces-result";
  large.cKitaiti = kKitaitiOff;
  // A third of the example's deviations lie beyond ±0.1 by design; a wider band leaves a sixth.
  large.tLimitMin = "-0.15";
  large.tLimitMax = "0.15";
  failures += Shoot(app, large, out + "results-many-notes.png");
  failures += Shoot(app, large, out + "results-many-colour-map.png",
                    [](ResultsWindow& w) { w.SetColourMap(true); });
  return failures == 0 ? 0 : 1;
}
