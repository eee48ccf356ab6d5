// verolin: the desktop program.

#include <QApplication>
#include <exception>

#include "app/engines.h"
#include "run/app_state.h"
#include "ui/app_setup.h"
#include "ui/form1.h"
#include "ui/qt_user_interface.h"
#include "ui/single_instance.h"

int main(int argc, char* argv[]) {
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
  verolin::Form1 window(startup.paths, std::move(engines), verolin::DefaultRunSteps());
  instance.ListenForLaterStarts([&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.show();
  return QApplication::exec();
}
