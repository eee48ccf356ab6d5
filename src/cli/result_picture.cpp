#include "cli/result_picture.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "view/render_picture.h"
#include "view/results_data.h"
#include "view/results_report.h"

namespace verolin {

std::string WriteResultPicture(const RunSettings& settings, const RunReport& written, CadHost& cad,
                               const std::string& pngPath) {
  const ResultsData results = ResultsOfRun(settings, written, cad);
  if (!results.scene) return results.modelProblem;
  return RenderScenePicture(*results.scene, pngPath);
}

std::string WriteResultReport(const RunSettings& settings, const RunReport& run, CadHost& cad,
                              const std::string& pdfPath) {
  // The report paints with Qt's widgets and fonts, off screen: it needs no display (the 3-D
  // picture makes its own).
  std::unique_ptr<QApplication> application;
  if (QApplication::instance() == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "verolin-cli";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
  }
  const ResultsData results = ResultsOfRun(settings, run, cad);
  QImage picture;
  if (results.scene) RenderSceneImage(*results.scene, picture);
  return WriteResultsReport(results, picture, QString::fromStdString(pdfPath)).toStdString();
}

}  // namespace verolin
