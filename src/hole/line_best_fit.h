#pragma once
// The search of the hole-position axis correction: a small rotation and translation of the
// measured points that brings them closest to the gathered lines. It works on values in memory
// only: no host call, and it cannot fail; the user may cancel it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/rigid_transform.h"
#include "geometry/vec3.h"
#include "run/run_context.h"

namespace verolin {

class RunLog;

// Everything a candidate is scored against, in the run's unit.
struct LineFitProblem {
  AxisFrame workingFrame;
  std::vector<Vec3> ptData;  // frame coordinates
  std::vector<Line3> lines;  // model coordinates, table order
  double tLimitMin = 0.0;
  double tLimitMax = 0.0;
};

LineFitProblem makeLineFitProblem(const AxisFrame& workingFrame, const MeasuredPoints& points,
                                  const std::vector<ReferenceLine>& lines, double unitScale,
                                  double tLimitMin, double tLimitMax);

struct LineScore {
  double score = 0.0;  // sum over the points of the squared nearest-line distance
  int count = 0;       // points whose nearest-line distance lies in [tLimitMin, tLimitMax]
};

// Points in model coordinates. A point with no line nearer than 9999 adds 9999 squared.
LineScore distPointToLine(const std::vector<Line3>& lines, const std::vector<Vec3>& g,
                          double tLimitMin, double tLimitMax);

// The frame a candidate places the points through: rotBasis of its angles, origin its
// translation.
AxisFrame lineCandidateFrame(const FitParams& fit);

// The nearest-line distance of frame point p placed through the candidate and then through the
// working frame.
double placedLineDist(const LineFitProblem& problem, const AxisFrame& candidate, const Vec3& p);

// Scores the candidate: every point placed through the candidate frame (rotBasis of its angles,
// origin its translation) and then through the working frame, as fitFrame would place it.
LineScore offsetSmallPosLine(const LineFitProblem& problem, const FitParams& fitOffset);

// The result lines of the line correction: "BSETFIT VALUE : ROTATION(ANG)  X=..." and the
// translation line, numbers in the general form.
void logLineFitValue(RunLog& log, const FitParams& b);

// Points with a line nearer than lineSentinel: the ones a correction can use.
int usableLinePoints(const LineFitProblem& problem);

struct LineFitResult {
  FitParams fitResult;
  bool cancelled = false;  // logged as "BSETFIT Cancel End"; fitResult is then meaningless
  // Fewer usable points than the free values need (pointsNeeded): nothing was searched.
  bool tooFewPoints = false;
  int usablePoints = 0;
  int pointsNeeded = 0;
};

// The coordinate search: rotations (step 0.5 degrees, halved after each sweep down to 0.0001),
// then translations (0.5 mm halved down to 0.01 mm, in the run's unit). hoseiFlag 2 ends with no
// motion when every point is in the band where it is, else at the first candidate with every
// point in the band (" ALL OK"). Writes its trace to the log and shows a progress text for every
// parameter of every sweep. Too few usable points end it before any candidate is scored. The
// cancel point (cancelConfirmed, may be empty) comes before the points are counted and after
// every accepted step; processEvents (may be empty) follows every accepted translation step.
LineFitResult runLineBestFit(const LineFitProblem& problem, double unitScale,
                             std::int16_t hoseiFlag, const TransFlag& transFlag, RunLog& log,
                             const std::function<void(const std::string&)>& showProgressText,
                             const std::function<void()>& processEvents = {},
                             const std::function<bool()>& cancelConfirmed = {});

}  // namespace verolin
