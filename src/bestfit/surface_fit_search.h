#pragma once
// The surface best fit's coordinate search, written over plain values: the measurement, the
// score, the progress text, the cancel question and the log come in as functions, so the search
// runs the same over the model, over tables in tests and in benchmarks.

#include <cstdint>
#include <functional>
#include <string>

#include "bestfit/fit_target.h"
#include "geometry/rigid_transform.h"

namespace verolin {

struct SurfaceFitSettings {
  TransFlag transFlag{true, true, true, true, true, true};
  std::int16_t hoseiFlag = 1;  // 1 accuracy priority, 2 pass priority
  double unitScale = 1.0;      // translation steps are millimetres divided by this
};

struct SurfaceFitHooks {
  // Forms the targets once, after the first cancel check; gives fitPtCnt.
  std::function<int()> prepareTargets;
  // Orients the targets' normals: +1 before the first try, -1 before the second.
  std::function<void(int sign)> orientTargets;
  std::function<FitScore(const FitParams&)> score;
  // Shows a progress text and lets the window system process pending events.
  std::function<void(const std::string&)> showProgressText;
  // Lets the window system process pending events.
  std::function<void()> processEvents;
  // The cancel rule: true when the user confirmed a pending cancel request.
  std::function<bool()> cancelConfirmed;
  std::function<void(const std::string&)> log;
};

struct SurfaceFitResult {
  FitParams fitResult;
  bool cancelled = false;  // fitResult is then meaningless
  // Fewer targets than the free values need (pointsNeeded): nothing was searched.
  bool tooFewPoints = false;
  int fitPtCnt = 0;
  int pointsNeeded = 0;
};

// The result lines of the surface correction: "BESTFIT VALUE : ROTATION(ANG)  X=..." and the
// translation line, six decimals.
void logSurfaceFitValue(const std::function<void(const std::string&)>& log, const FitParams& b);

// Rotations first, then translations, each by stepping one value while the score improves; two
// passes per try, a second try with reversed normals, the better try wins. In pass priority a
// try whose unmoved position has every target within the band ends the search with no motion,
// and otherwise the first candidate with every target within the band ends it. Too few targets
// for the free values end it before any candidate is scored.
SurfaceFitResult runSurfaceBestFit(const SurfaceFitSettings& settings,
                                   const SurfaceFitHooks& hooks);

}  // namespace verolin
