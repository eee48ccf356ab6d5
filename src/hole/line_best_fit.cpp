/*
 * Sets up and runs the hole-position line correction. makeLineFitProblem must come first: it
 * copies the points and converts the lines to the run's unit. A candidate rotation and translation
 * is scored by placing each point through lineCandidateFrame and then the working frame, and
 * summing its squared nearest-line distance. runLineBestFit passes usableLinePoints and
 * offsetSmallPosLine to the coordinate search as its prepare and score hooks. It logs and returns
 * the found values only when the search was neither cancelled nor short of points.
 */
#include "hole/line_best_fit.h"

#include "bestfit/coordinate_search.h"
#include "bestfit/fit_point_need.h"
#include "geometry/vector_ops.h"
#include "hole/reference_lines.h"
#include "run/number_text.h"
#include "run/run_log.h"

namespace verolin {
namespace {

std::string G(double v) {
  return FormatGeneral(v);
}

// Shrinks each phase's step after a sweep, so 0.5 becomes 0.25, then 0.125.
double Half(double step) {
  return step / 2;
}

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
  // Only the first ptCnt points are taken, so ptCnt must not exceed ptData's size.
  problem.ptData.assign(points.ptData.begin(),
                        points.ptData.begin() + static_cast<std::ptrdiff_t>(points.ptCnt));
  // Only the origin is divided by unitScale; for example, 254 mm with unitScale 25.4 becomes 10,
  // and the direction is unchanged.
  for (const ReferenceLine& line : lines) problem.lines.push_back(lineInRunUnit(line, unitScale));
  problem.tLimitMin = tLimitMin;
  problem.tLimitMax = tLimitMax;
  return problem;
}

namespace {

// Every point adds its square, in the band or not. A point with no line in reach adds 9999
// squared. For example, best 0.3 with band [0, 0.5] adds 0.09 to score and 1 to count.
void AddPoint(LineScore& s, double best, double tLimitMin, double tLimitMax) {
  s.score = s.score + best * best;
  if (tLimitMin <= best && best <= tLimitMax) ++s.count;
}

}  // namespace

// No frame is applied here, unlike offsetSmallPosLine.
LineScore distPointToLine(const std::vector<Line3>& lines, const std::vector<Vec3>& g,
                          double tLimitMin, double tLimitMax) {
  LineScore s;
  for (const Vec3& q : g) AddPoint(s, nearestLineDist(q, lines), tLimitMin, tLimitMax);
  return s;
}

AxisFrame lineCandidateFrame(const FitParams& fit) {
  const Basis b = rotBasis(fit.rotX, fit.rotY, fit.rotZ);
  AxisFrame candidate;
  candidate.axisVecX = b.b1;
  candidate.axisVecY = b.b2;
  candidate.axisVecZ = b.b3;
  candidate.axisOrigin = Vec3{fit.moveX, fit.moveY, fit.moveZ};
  return candidate;
}

// The candidate is applied first, to the frame point, and the working frame second.
double placedLineDist(const LineFitProblem& problem, const AxisFrame& candidate, const Vec3& p) {
  return nearestLineDist(localToGlobal(problem.workingFrame, localToGlobal(candidate, p)),
                         problem.lines);
}

LineScore offsetSmallPosLine(const LineFitProblem& problem, const FitParams& fitOffset) {
  const AxisFrame candidate = lineCandidateFrame(fitOffset);
  LineScore s;
  for (const Vec3& p : problem.ptData) {
    AddPoint(s, placedLineDist(problem, candidate, p), problem.tLimitMin, problem.tLimitMax);
  }
  return s;
}

// Counts points at their unmoved place, so the count does not depend on any candidate.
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
                             const std::function<void(const std::string&)>& showProgressText,
                             const std::function<void()>& processEvents,
                             const std::function<bool()>& cancelConfirmed) {
  CoordinateSearchPlan plan;
  plan.transFlag = transFlag;
  plan.hoseiFlag = hoseiFlag;
  // Two equations per point, square to its line.
  plan.pointsNeeded = pointsNeeded(transFlag, 2);
  // Rotations, then translations, each once, from the first step halved every round.
  plan.phases = {
      {"AXIS rotation", 3, 0.5, -1, 0.0001, Half, false},
      {"AXIS transration", 0, 0.5 / unitScale, -1, 0.01 / unitScale, Half, true},
  };
  plan.number = FormatGeneral;

  CoordinateSearchHooks hooks;
  // usable comes from the unmoved points; the second value is simply the number of points.
  hooks.prepare = [&problem](int& usable, int& allInBand) {
    usable = usableLinePoints(problem);
    allInBand = static_cast<int>(problem.ptData.size());
  };
  // Runs once for every candidate the search tries, each time over all points.
  hooks.score = [&problem](const FitParams& fit) {
    const LineScore s = offsetSmallPosLine(problem, fit);
    return SearchScore{s.score, s.count};
  };
  hooks.showProgressText = showProgressText;
  hooks.processEvents = processEvents;
  hooks.cancelConfirmed = cancelConfirmed;
  hooks.log = [&log](const std::string& line) { log.WriteLine(line); };

  const CoordinateSearchResult found = runCoordinateSearch(plan, hooks);
  LineFitResult result;
  result.cancelled = found.cancelled;
  result.tooFewPoints = found.tooFewPoints;
  result.usablePoints = found.usablePoints;
  result.pointsNeeded = found.pointsNeeded;
  // Here fitResult keeps its default values and no result lines are written.
  if (found.cancelled || found.tooFewPoints) return result;
  logLineFitValue(log, found.fitResult);
  result.fitResult = found.fitResult;
  return result;
}

}  // namespace verolin
