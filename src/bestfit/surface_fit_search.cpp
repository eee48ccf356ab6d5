#include "bestfit/surface_fit_search.h"

#include "bestfit/fit_point_need.h"
#include "run/number_text.h"

namespace verolin {
namespace {

constexpr const char* kAxisLabels[6] = {"X", "Y", "Z", "X", "Y", "Z"};
constexpr double kFirstStep = 0.5;
constexpr double kLastRotationStep = 0.0001;    // degrees
constexpr double kLastTranslationStep = 0.001;  // millimetres
constexpr int kStepsPerDirection = 20;

enum class Phase { rotation, translation };

// How a sweep, a phase or a try ended.
enum class Outcome { goOn, allOk, cancelled };

std::string SixGeneral(const FitParams& f) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += (i ? "," : "") + FormatGeneral(f.at(i));
  return s;
}

std::string SixFixed(const FitParams& f) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += (i ? "," : "") + FormatFixed6(f.at(i));
  return s;
}

class Search {
 public:
  Search(const SurfaceFitSettings& settings, const SurfaceFitHooks& hooks)
      : settings_(settings), hooks_(hooks) {}

  SurfaceFitResult Run() {
    LogSwitches();
    if (hooks_.cancelConfirmed()) return Cancelled();
    fitPtCnt_ = hooks_.prepareTargets();
    // One equation per target, along its normal.
    const int needed = pointsNeeded(settings_.transFlag, 1);
    if (fitPtCnt_ < needed) {
      SurfaceFitResult tooFew;
      tooFew.tooFewPoints = true;
      tooFew.fitPtCnt = fitPtCnt_;
      tooFew.pointsNeeded = needed;
      return tooFew;
    }

    Outcome outcome = Try(+1);
    if (outcome == Outcome::cancelled) return Cancelled();
    if (outcome == Outcome::goOn) {
      const double firstScore = bestScore_;
      const FitParams firstOffset = bestOffset_;
      hooks_.log("設計点(反転) 再try");
      outcome = Try(-1);
      if (outcome == Outcome::cancelled) return Cancelled();
      if (outcome == Outcome::goOn && firstScore < bestScore_) {
        hooks_.log("設計点　反転前を採用");
        bestOffset_ = firstOffset;
      }
    }
    logSurfaceFitValue(hooks_.log, bestOffset_);
    SurfaceFitResult result;
    result.fitResult = bestOffset_;
    result.fitPtCnt = fitPtCnt_;
    return result;
  }

 private:
  void LogSwitches() {
    hooks_.log("hoseiFlag=" + std::to_string(settings_.hoseiFlag));
    std::string flags = "transFlag=";
    for (std::size_t i = 0; i < 6; ++i) {
      flags += std::string(i ? "," : "") + (settings_.transFlag[i] ? "1" : "0");
    }
    hooks_.log(flags);
  }

  SurfaceFitResult Cancelled() {
    hooks_.log("BSETFIT Cancel End");
    SurfaceFitResult result;
    result.cancelled = true;
    return result;
  }

  Outcome Try(int sign) {
    hooks_.orientTargets(sign);
    fitOffset_ = FitParams{};
    bestOffset_ = FitParams{};
    const FitScore unmoved = hooks_.score(fitOffset_);
    bestScore_ = unmoved.diatAll;
    // Points that already pass where they are are not moved.
    if (settings_.hoseiFlag == 2 && unmoved.okPtCnt == fitPtCnt_) {
      hooks_.log(" ALL OK");
      return Outcome::allOk;
    }
    double rotationEnd = 0.0;
    for (int pass = 1; pass <= 2; ++pass) {
      hooks_.log(" AXIS rotation" + std::to_string(pass));
      if (pass == 1) step_ = kFirstStep;
      if (const Outcome o = RunPhase(Phase::rotation, kLastRotationStep); o != Outcome::goOn) {
        return o;
      }
      if (pass == 1) rotationEnd = step_;
      hooks_.log(" AXIS transration" + std::to_string(pass));
      if (pass == 1) step_ = kFirstStep / settings_.unitScale;
      const double last = kLastTranslationStep / settings_.unitScale;
      if (const Outcome o = RunPhase(Phase::translation, last); o != Outcome::goOn) return o;
      if (pass == 1) step_ = rotationEnd;
    }
    return Outcome::goOn;
  }

  // Sweeps until the step falls below `last`; the test follows the sweep.
  Outcome RunPhase(Phase phase, double last) {
    const int first = phase == Phase::rotation ? 3 : 0;
    do {
      for (int k = first; k < first + 3; ++k) {
        if (const Outcome o = Sweep(phase, k); o != Outcome::goOn) return o;
      }
      step_ = step_ - step_ * 0.1;
    } while (!(step_ < last));
    return Outcome::goOn;
  }

  Outcome Sweep(Phase phase, int k) {
    hooks_.showProgressText(
        std::string("[ Step 6 ]  ") + kAxisLabels[k] +
        (phase == Phase::rotation ? " 軸自動補正(ROTATION)" : " 軸自動補正(TRANSRATION)"));
    if (!settings_.transFlag[static_cast<std::size_t>(k)]) return Outcome::goOn;
    for (const int d : {-1, 1}) {
      fitOffset_.at(k) = bestOffset_.at(k);
      int l = 1;
      for (; l <= kStepsPerDirection; ++l) {
        fitOffset_.at(k) = fitOffset_.at(k) + step_ * d;
        const FitScore score = hooks_.score(fitOffset_);
        const std::string head =
            "(" + FormatFixed6(step_) + "," + std::to_string(k) + "," + FormatGeneral(d) + "," +
            std::to_string(l) + ") = " + SixGeneral(fitOffset_) + " (" + FormatFixed6(bestScore_) +
            " -> " + FormatFixed6(score.diatAll) + ")(" + std::to_string(score.okPtCnt) + ")";
        if (settings_.hoseiFlag == 2 && score.okPtCnt == fitPtCnt_) {
          bestOffset_.at(k) = fitOffset_.at(k);
          hooks_.log(" ALL OK");
          hooks_.log(head + " =(" + SixFixed(bestOffset_) + ")");
          return Outcome::allOk;
        }
        if (!(score.diatAll < bestScore_)) {
          hooks_.log(head + " =(XXX)");
          break;
        }
        bestOffset_.at(k) = fitOffset_.at(k);
        hooks_.log(head + " =(" + SixFixed(bestOffset_) + ")");
        bestScore_ = score.diatAll;
        if (phase == Phase::translation) hooks_.processEvents();
        if (hooks_.cancelConfirmed()) return Outcome::cancelled;
      }
      if (l != 1) break;
    }
    fitOffset_.at(k) = bestOffset_.at(k);
    return Outcome::goOn;
  }

  const SurfaceFitSettings& settings_;
  const SurfaceFitHooks& hooks_;
  int fitPtCnt_ = 0;
  FitParams fitOffset_;
  FitParams bestOffset_;
  double bestScore_ = 0.0;
  double step_ = kFirstStep;
};

}  // namespace

void logSurfaceFitValue(const std::function<void(const std::string&)>& log, const FitParams& b) {
  log("BESTFIT VALUE : ROTATION(ANG)  X=" + FormatFixed6(b.rotX) + ",Y=" + FormatFixed6(b.rotY) +
      ",Z=" + FormatFixed6(b.rotZ));
  log("              : TRANSLATION    X=" + FormatFixed6(b.moveX) + ",Y=" + FormatFixed6(b.moveY) +
      ",Z=" + FormatFixed6(b.moveZ));
}

SurfaceFitResult runSurfaceBestFit(const SurfaceFitSettings& settings,
                                   const SurfaceFitHooks& hooks) {
  return Search(settings, hooks).Run();
}

}  // namespace verolin
