#include "cli/result_picture.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "app/results_source.h"
#include "view/colour_mapped_scene.h"
#include "view/deviation_colour_map.h"
#include "view/render_picture.h"
#include "view/results_data.h"
#include "view/results_report.h"

namespace verolin {
namespace {

// The scene as the picture shows it: in the colour map when asked for and the rows give a band.
bool Mapped(const ResultsData& results, bool colourMap) {
  return colourMap && results.scene && results.sheet && results.sheet->limitMin &&
         results.sheet->limitMax &&
         ColourMapBandUsable(*results.sheet->limitMin, *results.sheet->limitMax);
}

ResultScene PictureScene(const ResultsData& results, bool colourMap) {
  if (!Mapped(results, colourMap)) return *results.scene;
  return ColourMappedScene(*results.scene, results.sheet->rows, results.rowPoints,
                           *results.sheet->limitMin, *results.sheet->limitMax);
}

}  // namespace

std::string WriteResultPicture(const RunSettings& settings, const RunReport& written, CadHost& cad,
                               const std::string& pngPath, bool colourMap) {
  const ResultsData results = ResultsOfRun(ResultsSourceOf(&cad), settings, written);
  if (!results.scene) return results.modelProblem;
  return RenderScenePicture(PictureScene(results, colourMap), pngPath);
}

std::string WriteResultReport(const RunSettings& settings, const RunReport& run, CadHost& cad,
                              const std::string& pdfPath, bool colourMap) {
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
  const ResultsData results = ResultsOfRun(ResultsSourceOf(&cad), settings, run);
  QImage picture;
  if (results.scene) RenderSceneImage(PictureScene(results, colourMap), picture);
  return WriteResultsReport(results, picture, QString::fromStdString(pdfPath),
                            Mapped(results, colourMap))
      .toStdString();
}

}  // namespace verolin
