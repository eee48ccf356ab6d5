/*
 * Runs a coordinate-by-coordinate search for the six fit offsets that give the lowest score from
 * hooks.score. Run calls prepare for the usable-point count and the in-band target, then runs Try
 * with sign +1 and, if the plan asks, again with -1. Each Try starts from zero offsets and runs
 * the plan's phases in order. A phase repeats rounds of Sweep over three consecutive coordinates,
 * shrinking the step until it falls below the phase's last step. When hoseiFlag is 2, a score with
 * every usable point in band ends the search at once. Cancellation is checked before the search
 * starts and after each accepted step.
 */
#include "bestfit/coordinate_search.h"

#include <cstddef>

#include "run/number_text.h"

namespace verolin {
namespace {

// Indexed by coordinate k, 0 to 5; phases starting at 3 are labelled as rotation.
constexpr const char* kAxisLabels[6] = {"X", "Y", "Z", "X", "Y", "Z"};
// Each direction tries at most 20 steps before the sweep moves on.
constexpr int kStepsPerDirection = 20;

// How a round, a phase or a try ended.
enum class Outcome { goOn, allOk, cancelled };

std::string SixGeneral(const FitParams& f) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += (i ? "," : "") + FormatGeneral(f.at(i));
  return s;
}

class Search {
 public:
  Search(const CoordinateSearchPlan& plan, const CoordinateSearchHooks& hooks)
      : plan_(plan), hooks_(hooks) {}

  CoordinateSearchResult Run() {
    LogSwitches();
    if (CancelConfirmed()) return Cancelled();
    CoordinateSearchResult result;
    // Also sets allInBand_, the in-band count that counts as all points passing.
    hooks_.prepare(result.usablePoints, allInBand_);
    result.pointsNeeded = plan_.pointsNeeded;
    if (result.usablePoints < result.pointsNeeded) {
      result.tooFewPoints = true;
      return result;
    }

    Outcome outcome = Try(+1);
    if (outcome == Outcome::cancelled) return Cancelled();
    if (outcome == Outcome::goOn && plan_.retryReversed) {
      // Try resets the best offset and score, so the first try's result is saved before the
      // reversed try.
      const double firstScore = bestScore_;
      const FitParams firstOffset = bestOffset_;
      hooks_.log("設計点(反転) 再try");
      outcome = Try(-1);
      if (outcome == Outcome::cancelled) return Cancelled();
      // The first try wins only with a strictly lower score; a tie keeps the reversed result.
      if (outcome == Outcome::goOn && firstScore < bestScore_) {
        hooks_.log("設計点　反転前を採用");
        bestOffset_ = firstOffset;
      }
    }
    // Also reached after an all-in-band stop, which returns the offset found so far.
    result.fitResult = bestOffset_;
    return result;
  }

 private:
  void LogSwitches() {
    hooks_.log("hoseiFlag=" + std::to_string(plan_.hoseiFlag));
    std::string flags = "transFlag=";
    for (std::size_t i = 0; i < 6; ++i) {
      flags += std::string(i ? "," : "") + (plan_.transFlag[i] ? "1" : "0");
    }
    hooks_.log(flags);
  }

  bool PassPriority() const { return plan_.hoseiFlag == 2; }

  // Without a cancel hook, the search is never cancelled.
  bool CancelConfirmed() const { return hooks_.cancelConfirmed && hooks_.cancelConfirmed(); }

  CoordinateSearchResult Cancelled() {
    hooks_.log("BSETFIT Cancel End");
    CoordinateSearchResult result;
    result.cancelled = true;
    return result;
  }

  Outcome Try(int sign) {
    if (hooks_.orient) hooks_.orient(sign);
    fitOffset_ = FitParams{};
    bestOffset_ = FitParams{};
    const SearchScore unmoved = hooks_.score(fitOffset_);
    bestScore_ = unmoved.value;
    // Points that already pass where they are are not moved.
    if (PassPriority() && unmoved.inBand == allInBand_) {
      hooks_.log(" ALL OK");
      return Outcome::allOk;
    }
    std::vector<double> endSteps;
    for (const SearchPhase& phase : plan_.phases) {
      hooks_.log(phase.header);
      // stepFromPhase indexes the end steps of this try's earlier phases; an index to a later
      // phase makes .at throw.
      double step = phase.stepFromPhase < 0
                        ? phase.firstStep
                        : endSteps.at(static_cast<std::size_t>(phase.stepFromPhase));
      if (const Outcome o = RunPhase(phase, step); o != Outcome::goOn) return o;
      // `step` was updated by reference, so this is the step after that phase's last round.
      endSteps.push_back(step);
    }
    return Outcome::goOn;
  }

  // Rounds until the step falls below the phase's last step; the test follows the round.
  Outcome RunPhase(const SearchPhase& phase, double& step) {
    do {
      for (int k = phase.firstValue; k < phase.firstValue + 3; ++k) {
        if (const Outcome o = Sweep(phase, k, step); o != Outcome::goOn) return o;
      }
      step = phase.nextStep(step);
    } while (!(step < phase.lastStep));
    return Outcome::goOn;
  }

  Outcome Sweep(const SearchPhase& phase, int k, double step) {
    hooks_.showProgressText(
        std::string("[ Step 6 ]  ") + kAxisLabels[k] +
        (phase.firstValue == 3 ? " 軸自動補正(ROTATION)" : " 軸自動補正(TRANSRATION)"));
    // The progress text is shown even for a coordinate the plan leaves fixed.
    if (!plan_.transFlag[static_cast<std::size_t>(k)]) return Outcome::goOn;
    const auto number = plan_.number;
    for (const int d : {-1, 1}) {
      // Each direction starts again from the best value, not from where the other direction
      // stopped.
      fitOffset_.at(k) = bestOffset_.at(k);
      int l = 1;
      for (; l <= kStepsPerDirection; ++l) {
        fitOffset_.at(k) = fitOffset_.at(k) + step * d;
        const SearchScore score = hooks_.score(fitOffset_);
        const auto head = [&] {
          return "(" + number(step) + "," + std::to_string(k) + "," + FormatGeneral(d) + "," +
                 std::to_string(l) + ") = " + SixGeneral(fitOffset_) + " (" + number(bestScore_) +
                 " -> " + number(score.value) + ")(" + std::to_string(score.inBand) + ")";
        };
        if (PassPriority() && score.inBand == allInBand_) {
          bestOffset_.at(k) = fitOffset_.at(k);
          hooks_.log(" ALL OK");
          if (plan_.traceAllOkCandidate) hooks_.log(head() + " =(" + Six(bestOffset_) + ")");
          return Outcome::allOk;
        }
        // A score equal to the best counts as no gain and ends this direction.
        if (!(score.value < bestScore_)) {
          hooks_.log(head() + " =(XXX)");
          break;
        }
        bestOffset_.at(k) = fitOffset_.at(k);
        hooks_.log(head() + " =(" + Six(bestOffset_) + ")");
        bestScore_ = score.value;
        if (phase.processEventsOnAccept && hooks_.processEvents) hooks_.processEvents();
        if (CancelConfirmed()) return Outcome::cancelled;
      }
      // Only a first step that failed sends the search the other way.
      if (l != 1) break;
    }
    // Later coordinates are swept from the best offset, not from the last rejected trial.
    fitOffset_.at(k) = bestOffset_.at(k);
    return Outcome::goOn;
  }

  std::string Six(const FitParams& f) const {
    std::string s;
    for (int i = 0; i < 6; ++i) s += (i ? "," : "") + plan_.number(f.at(i));
    return s;
  }

  const CoordinateSearchPlan& plan_;
  const CoordinateSearchHooks& hooks_;
  int allInBand_ = 0;
  FitParams fitOffset_;
  FitParams bestOffset_;
  double bestScore_ = 0.0;
};

}  // namespace

CoordinateSearchResult runCoordinateSearch(const CoordinateSearchPlan& plan,
                                           const CoordinateSearchHooks& hooks) {
  return Search(plan, hooks).Run();
}

}  // namespace verolin
