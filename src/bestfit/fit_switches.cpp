/*
 * Turns the main window's text settings into the six motion switches and the correction mode.
 */
#include "bestfit/fit_switches.h"

namespace verolin {

FitSwitches readFitSwitches(const RunSettings& settings) {
  FitSwitches switches;
  const std::string* trans[3] = {&settings.cTransX, &settings.cTransY, &settings.cTransZ};
  const std::string* rotate[3] = {&settings.cRotateX, &settings.cRotateY, &settings.cRotateZ};
  for (std::size_t i = 0; i < 3; ++i) {
    // Indices 0 to 2 are the translations and 3 to 5 the rotations; only an exact match with the
    // off text clears a switch, so every value starts on.
    if (*trans[i] == kTransOff) switches.transFlag[i] = false;
    if (*rotate[i] == kRotateOff) switches.transFlag[i + 3] = false;
  }
  // At most one of these tests matches; any other text leaves the accuracy default.
  if (settings.cHoseiMode == kHoseiPass) switches.hoseiFlag = kHoseiFlagPass;
  if (settings.cHoseiMode == kHoseiLeastSquares) switches.hoseiFlag = kHoseiFlagLeastSquares;
  if (settings.cHoseiMode == kHoseiMinimax) switches.hoseiFlag = kHoseiFlagMinimax;
  return switches;
}

}  // namespace verolin
