// verolin: the desktop program.

#include <QApplication>
#include <csignal>
#include <exception>

#include "app/engines.h"
#include "run/app_state.h"
#include "ui/app_setup.h"
#include "ui/end_signals.h"
#include "ui/form1.h"
#include "ui/qt_user_interface.h"
#include "ui/single_instance.h"

int main(int argc, char* argv[]) {
  // A write beyond the file-size limit then fails (EFBIG) and is reported as a failed save.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication qapp(argc, argv);
  verolin::SetUpApplication(qapp);

  verolin::AppState startup;
  startup.paths = verolin::ResolveAppPaths();
  verolin::QtUserInterface startupUi(nullptr, startup);
  verolin::SingleInstance instance(startup.paths.appFolder);
  if (!verolin::CheckSingleInstance(instance, startupUi)) return 0;

  verolin::Engines engines;
  try {
    engines = verolin::MakeEngines();
  } catch (const std::exception& e) {
    startupUi.ShowMessage("Error", e.what(), verolin::MessageButtons::Ok,
                          verolin::MessageIcon::None);
    return 1;
  }
  // Bound before the engines move into the window: the steps keep the engines' objects.
  verolin::RunSteps steps = verolin::DefaultRunSteps(engines);
  verolin::Form1 window(startup.paths, std::move(engines), std::move(steps));
  instance.ListenForLaterStarts([&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  // Leaves every event loop, dialogs' included (quit() would wait for a window that refuses to
  // close during a run). The window going away then lets a run under way wind down to its next
  // cancel point, which the confirmed request passes without a question.
  const verolin::EndSignals endSignals(window.State().cancelRequest, [] { QApplication::exit(0); });
  window.show();
  return QApplication::exec();
}
