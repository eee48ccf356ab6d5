#include "cli/result_picture.h"

#include "view/render_picture.h"
#include "view/results_data.h"

namespace verolin {

std::string WriteResultPicture(const RunSettings& settings, const RunFiles& written, CadHost& cad,
                               const std::string& pngPath) {
  const ResultsData results = ResultsOfRun(settings, written, cad);
  if (!results.scene) return results.modelProblem;
  return RenderScenePicture(*results.scene, pngPath);
}

}  // namespace verolin
