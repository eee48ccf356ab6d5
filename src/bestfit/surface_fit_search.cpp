/*
 * Turns a SurfaceFitSettings and SurfaceFitHooks into a CoordinateSearchPlan with four phases
 * (rotations, translations, rotations, translations) and matching search hooks. It then runs the
 * coordinate search and copies its counts and result into a SurfaceFitResult. The result lines are
 * logged only when the search neither was cancelled nor had too few points.
 */
#include "bestfit/surface_fit_search.h"

#include <vector>

#include "bestfit/coordinate_search.h"
#include "bestfit/fit_point_need.h"
#include "run/number_text.h"

namespace verolin {
namespace {

constexpr double kFirstStep = 0.5;
constexpr double kLastRotationStep = 0.0001;    // degrees
constexpr double kLastTranslationStep = 0.001;  // millimetres

// Each phase's step shrinks to nine tenths of itself; 0.5 becomes 0.45.
double NinetyPercent(double step) {
  return step - step * 0.1;
}

// Two passes of rotations then translations. The second pass goes on from the step the first
// pass's rotations ended with, and its translations from the step its rotations ended with.
std::vector<SearchPhase> Phases(double unitScale) {
  // Only the translation steps are divided by unitScale; rotation steps stay in degrees. With
  // unitScale 25.4, the first translation step is 0.5 / 25.4 ≈ 0.0197.
  const double first = kFirstStep / unitScale;
  const double last = kLastTranslationStep / unitScale;
  return {
      {" AXIS rotation1", 3, kFirstStep, -1, kLastRotationStep, NinetyPercent, false},
      {" AXIS transration1", 0, first, -1, last, NinetyPercent, true},
      {" AXIS rotation2", 3, 0.0, 0, kLastRotationStep, NinetyPercent, false},
      {" AXIS transration2", 0, 0.0, 2, last, NinetyPercent, true},
  };
}

}  // namespace

void logSurfaceFitValue(const std::function<void(const std::string&)>& log, const FitParams& b) {
  log("BESTFIT VALUE : ROTATION(ANG)  X=" + FormatFixed6(b.rotX) + ",Y=" + FormatFixed6(b.rotY) +
      ",Z=" + FormatFixed6(b.rotZ));
  log("              : TRANSLATION    X=" + FormatFixed6(b.moveX) + ",Y=" + FormatFixed6(b.moveY) +
      ",Z=" + FormatFixed6(b.moveZ));
}

SurfaceFitResult runSurfaceBestFit(const SurfaceFitSettings& settings,
                                   const SurfaceFitHooks& hooks) {
  CoordinateSearchPlan plan;
  plan.transFlag = settings.transFlag;
  plan.hoseiFlag = settings.hoseiFlag;
  // One equation per target, along its normal.
  plan.pointsNeeded = pointsNeeded(settings.transFlag, 1);
  plan.phases = Phases(settings.unitScale);
  plan.retryReversed = true;
  plan.number = FormatFixed6;
  plan.traceAllOkCandidate = true;

  CoordinateSearchHooks search;
  search.prepare = [&hooks](int& usable, int& allInBand) {
    // Both counts are set to the number of prepared targets.
    usable = allInBand = hooks.prepareTargets();
  };
  search.orient = hooks.orientTargets;
  search.score = [&hooks](const FitParams& fit) {
    const FitScore s = hooks.score(fit);
    // The search sees only the total deviation and the count of points within the band from each
    // FitScore.
    return SearchScore{s.diatAll, s.okPtCnt};
  };
  search.showProgressText = hooks.showProgressText;
  search.processEvents = hooks.processEvents;
  search.cancelConfirmed = hooks.cancelConfirmed;
  search.log = hooks.log;

  const CoordinateSearchResult found = runCoordinateSearch(plan, search);
  SurfaceFitResult result;
  result.cancelled = found.cancelled;
  result.tooFewPoints = found.tooFewPoints;
  result.fitPtCnt = found.usablePoints;
  result.pointsNeeded = found.pointsNeeded;
  // On cancel or too few points, fitResult keeps its default and nothing is logged.
  if (found.cancelled || found.tooFewPoints) return result;
  logSurfaceFitValue(hooks.log, found.fitResult);
  result.fitResult = found.fitResult;
  return result;
}

}  // namespace verolin
