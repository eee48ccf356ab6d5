#pragma once
// The coordinate search both written correction modes use: each of the six values is stepped in
// turn while the score improves, with the step shrinking after every round. What differs between
// shape measurement and hole position (the score, the steps, the order of the phases and tries,
// the log's number form) comes in as values and functions.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/rigid_transform.h"

namespace verolin {

struct SearchScore {
  double value = 0.0;  // smaller is better
  int inBand = 0;      // points within the tolerance band
};

// One run of rounds over the three rotations (firstValue 3) or translations (firstValue 0).
struct SearchPhase {
  std::string header;  // the log line before the phase
  int firstValue = 3;
  double firstStep = 0.5;
  // When not negative: start with the step that phase of the same try ended with, instead of
  // firstStep.
  int stepFromPhase = -1;
  double lastStep = 0.0;  // the rounds end once the step falls below it
  // The step of the next round; the callers' own arithmetic, kept bit for bit.
  double (*nextStep)(double) = nullptr;
  bool processEventsOnAccept = false;
};

struct CoordinateSearchPlan {
  TransFlag transFlag{true, true, true, true, true, true};
  // 2 pass priority: an all-in-band candidate ends the search (" ALL OK"); 1 accuracy priority.
  std::int16_t hoseiFlag = 1;
  int pointsNeeded = 0;  // for the switched-on values
  std::vector<SearchPhase> phases;
  // A second try with the targets reversed; the better try wins.
  bool retryReversed = false;
  // The form of steps, scores and accepted values in the trace lines.
  std::string (*number)(double) = nullptr;
  // After " ALL OK" in a round, the candidate's trace line follows.
  bool traceAllOkCandidate = false;
};

struct CoordinateSearchHooks {
  // Makes the targets ready, once, after the first cancel point: how many points can be used
  // and how many must be in the band for " ALL OK".
  std::function<void(int& usable, int& allInBand)> prepare;
  // +1 before the first try, -1 before the reversed one; may be empty.
  std::function<void(int sign)> orient;
  std::function<SearchScore(const FitParams&)> score;
  std::function<void(const std::string&)> showProgressText;
  std::function<void()> processEvents;  // may be empty
  // The cancel point: true when the user confirmed a pending request. May be empty.
  std::function<bool()> cancelConfirmed;
  std::function<void(const std::string&)> log;
};

struct CoordinateSearchResult {
  FitParams fitResult;
  bool cancelled = false;     // logged as "BSETFIT Cancel End"; fitResult is then meaningless
  bool tooFewPoints = false;  // nothing was searched
  int usablePoints = 0;
  int pointsNeeded = 0;
};

// Logs the switches, takes the cancel point, prepares the targets and refuses too few; then per
// try scores the unmoved position (pass priority ends there when all are in the band) and runs
// the phases in order. A round shows its progress text for each value, switched on or not; a
// value is stepped -1 way first, +1 only when the first -1 step did not improve. The cancel
// point follows every accepted step.
CoordinateSearchResult runCoordinateSearch(const CoordinateSearchPlan& plan,
                                           const CoordinateSearchHooks& hooks);

}  // namespace verolin
