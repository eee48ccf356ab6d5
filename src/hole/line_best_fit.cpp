#include "hole/line_best_fit.h"

#include <array>

#include "bestfit/fit_point_need.h"
#include "geometry/vector_ops.h"
#include "hole/reference_lines.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

constexpr std::int16_t kPassPriority = 2;
constexpr int kStepsPerDirection = 20;
constexpr std::array<const char*, 6> kAxisLabels{"X", "Y", "Z", "X", "Y", "Z"};

std::string G(double v) {
  return FormatGeneral(v);
}

std::string Six(const FitParams& f) {
  std::string text;
  for (int k = 0; k < 6; ++k) text += (k == 0 ? "" : ",") + G(f.at(k));
  return text;
}

class Search {
 public:
  Search(const LineFitProblem& problem, std::int16_t hoseiFlag, const TransFlag& transFlag,
         RunLog& log, const std::function<void(const std::string&)>& showProgressText)
      : problem_(problem),
        hoseiFlag_(hoseiFlag),
        transFlag_(transFlag),
        log_(log),
        show_(showProgressText),
        ptCnt_(static_cast<int>(problem.ptData.size())) {}

  LineFitResult Run(double unitScale) {
    std::string flags;
    for (int k = 0; k < 6; ++k)
      flags += std::string(k == 0 ? "" : ",") + (transFlag_[k] ? "1" : "0");
    log_.WriteLine("hoseiFlag=" + std::to_string(hoseiFlag_));
    log_.WriteLine("transFlag=" + flags);

    LineFitResult result;
    result.usablePoints = usableLinePoints(problem_);
    // Two equations per point, square to its line.
    result.pointsNeeded = pointsNeeded(transFlag_, 2);
    if (result.usablePoints < result.pointsNeeded) {
      result.tooFewPoints = true;
      return result;
    }

    const LineScore unmoved = offsetSmallPosLine(problem_, fitOffset_);
    bestScore_ = unmoved.score;
    if (hoseiFlag_ == kPassPriority && unmoved.count == ptCnt_) {
      // Points that already pass where they are are not moved.
      log_.WriteLine(" ALL OK");
    } else if (Phase("AXIS rotation", 3, 0.5, 0.0001, "ROTATION")) {
      Phase("AXIS transration", 0, 0.5 / unitScale, 0.01 / unitScale, "TRANSRATION");
    }

    logLineFitValue(log_, bestOffset_);
    result.fitResult = bestOffset_;
    return result;
  }

 private:
  // Sweeps over the three parameters from `first`, halving the step after each sweep while it is
  // not below `floor`. False when the search ended with " ALL OK".
  bool Phase(const char* header, int first, double step, double floor, const char* what) {
    log_.WriteLine(header);
    do {
      for (int k = first; k < first + 3; ++k) {
        show_(std::string("[ Step 6 ]  ") + kAxisLabels[static_cast<std::size_t>(k)] +
              " 軸自動補正(" + what + ")");
        if (!transFlag_[static_cast<std::size_t>(k)]) continue;
        if (!Sweep(k, step)) return false;
      }
      step = step / 2;
    } while (!(step < floor));
    return true;
  }

  // One parameter at one step, direction -1 then +1. False on " ALL OK".
  bool Sweep(int k, double step) {
    for (const double d : {-1.0, 1.0}) {
      fitOffset_.at(k) = bestOffset_.at(k);
      int i = 1;
      for (; i <= kStepsPerDirection; ++i) {
        fitOffset_.at(k) = fitOffset_.at(k) + step * d;
        const LineScore s = offsetSmallPosLine(problem_, fitOffset_);
        if (hoseiFlag_ == kPassPriority && s.count == ptCnt_) {
          bestOffset_.at(k) = fitOffset_.at(k);
          log_.WriteLine(" ALL OK");
          return false;
        }
        const std::string head = "(" + G(step) + "," + std::to_string(k) + "," + G(d) + "," +
                                 std::to_string(i) + ") = " + Six(fitOffset_) + " (" +
                                 G(bestScore_) + " -> " + G(s.score) + ")(" +
                                 std::to_string(s.count) + ")";
        if (!(s.score < bestScore_)) {
          log_.WriteLine(head + " =(XXX)");
          break;
        }
        bestOffset_.at(k) = fitOffset_.at(k);
        log_.WriteLine(head + " =(" + Six(bestOffset_) + ")");
        bestScore_ = s.score;
      }
      // Only a first step that failed sends the search the other way.
      if (i != 1) break;
    }
    fitOffset_.at(k) = bestOffset_.at(k);
    return true;
  }

  const LineFitProblem& problem_;
  std::int16_t hoseiFlag_;
  const TransFlag& transFlag_;
  RunLog& log_;
  const std::function<void(const std::string&)>& show_;
  int ptCnt_;
  FitParams fitOffset_;
  FitParams bestOffset_;
  double bestScore_ = 0.0;
};

}  // namespace

void logLineFitValue(RunLog& log, const FitParams& b) {
  log.WriteLine("BSETFIT VALUE : ROTATION(ANG)  X=" + G(b.rotX) + ",Y=" + G(b.rotY) +
                ",Z=" + G(b.rotZ));
  log.WriteLine("              : TRANSLATION    X=" + G(b.moveX) + ",Y=" + G(b.moveY) +
                ",Z=" + G(b.moveZ));
}

LineFitProblem makeLineFitProblem(const AxisFrame& workingFrame, const MeasuredPoints& points,
                                  const std::vector<ReferenceLine>& lines, double unitScale,
                                  double tLimitMin, double tLimitMax) {
  LineFitProblem problem;
  problem.workingFrame = workingFrame;
  problem.ptData.assign(points.ptData.begin(),
                        points.ptData.begin() + static_cast<std::ptrdiff_t>(points.ptCnt));
  for (const ReferenceLine& line : lines) problem.lines.push_back(lineInRunUnit(line, unitScale));
  problem.tLimitMin = tLimitMin;
  problem.tLimitMax = tLimitMax;
  return problem;
}

namespace {

void AddPoint(LineScore& s, double best, double tLimitMin, double tLimitMax) {
  s.score = s.score + best * best;
  if (tLimitMin <= best && best <= tLimitMax) ++s.count;
}

}  // namespace

LineScore distPointToLine(const std::vector<Line3>& lines, const std::vector<Vec3>& g,
                          double tLimitMin, double tLimitMax) {
  LineScore s;
  for (const Vec3& q : g) AddPoint(s, nearestLineDist(q, lines), tLimitMin, tLimitMax);
  return s;
}

LineScore offsetSmallPosLine(const LineFitProblem& problem, const FitParams& fitOffset) {
  const Basis b = rotBasis(fitOffset.rotX, fitOffset.rotY, fitOffset.rotZ);
  AxisFrame candidate;
  candidate.axisVecX = b.b1;
  candidate.axisVecY = b.b2;
  candidate.axisVecZ = b.b3;
  candidate.axisOrigin = Vec3{fitOffset.moveX, fitOffset.moveY, fitOffset.moveZ};
  LineScore s;
  for (const Vec3& p : problem.ptData) {
    const Vec3 g = localToGlobal(problem.workingFrame, localToGlobal(candidate, p));
    AddPoint(s, nearestLineDist(g, problem.lines), problem.tLimitMin, problem.tLimitMax);
  }
  return s;
}

int usableLinePoints(const LineFitProblem& problem) {
  int usable = 0;
  for (const Vec3& p : problem.ptData) {
    if (nearestLineDist(localToGlobal(problem.workingFrame, p), problem.lines) < lineSentinel) {
      ++usable;
    }
  }
  return usable;
}

LineFitResult runLineBestFit(const LineFitProblem& problem, double unitScale,
                             std::int16_t hoseiFlag, const TransFlag& transFlag, RunLog& log,
                             const std::function<void(const std::string&)>& showProgressText) {
  return Search(problem, hoseiFlag, transFlag, log, showProgressText).Run(unitScale);
}

}  // namespace verolin
