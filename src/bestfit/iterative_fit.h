#pragma once
// The least-squares and minimax corrections: every point's nearest reference and foot are found
// again at every step, through a callback, so the fit reaches the optimum of the real distances
// (not of foot points frozen after one measurement). Plain routines over values; the shape and
// hole runs supply the callback.

#include <functional>
#include <string>
#include <vector>

#include "bestfit/pose_map.h"
#include "geometry/rigid_transform.h"
#include "geometry/vec3.h"

namespace verolin {

// What the references answer for one moved point (frame coordinates, run unit).
struct FootAnswer {
  bool found = false;
  std::string whyLeftOut;  // when not found: a short reason for the log
  int reference = 0;       // 1-based number of the nearest surface or line
  // The value judged against the band (shape: signed distance minus the probe radius; hole:
  // distance) and its gradient by the point (zero where it has none).
  double deviation = 0.0;
  Vec3 deviationGradient;
  // The least-squares residuals of the point (one for a surface, two for a line) and their
  // gradients by the point; their squares sum to the squared deviation.
  int residualCount = 0;
  double residual[2] = {0.0, 0.0};
  Vec3 residualGradient[2];
};

// Answers every point of `moved` into `answers` (resized by the caller to match).
using FootOracle =
    std::function<void(const std::vector<Vec3>& moved, std::vector<FootAnswer>& answers)>;

struct IterativeFitSettings {
  TransFlag transFlag{true, true, true, true, true, true};
  RotationOrder order = RotationOrder::fixedAxes;
  double tLimitMin = 0.0;
  double tLimitMax = 0.0;
  int maxIterations = 50;
  double relativeTolerance = 1e-12;
  // A direction counts as determined when its singular value exceeds this times the largest.
  double rankThreshold = 1e-9;
  std::string label = "LSQ";  // the log's prefix
};

struct IterativeFitHooks {
  FootOracle feet;
  std::function<void(const std::string&)> log;
  std::function<void(const std::string&)> showProgressText;
  // The cancel rule: true when the user confirmed a pending cancel request.
  std::function<bool()> cancelConfirmed;
};

enum class FitStop {
  converged,       // the relative change fell below the tolerance
  iterationLimit,  // maxIterations reached
  noPoints,        // no point reached a reference at the start
  tooFewPoints,    // fewer reached one at the start than the free values need (pointsNeeded)
  cancelled,
};

// The deviations of the points that reach a reference, at one pose.
struct FitMeasure {
  double rms = 0.0;
  double largest = 0.0;  // largest |deviation|
  int used = 0;
};

struct IterativeFitResult {
  FitParams fit;  // degrees and run units, zero where locked or undetermined
  FitStop stop = FitStop::converged;
  int iterations = 0;
  double rms = 0.0;                       // of the deviations of the points used at the result
  double largest = 0.0;                   // largest |deviation|
  double largestBand = 0.0;               // largest |deviation - band middle| / half-width
  int used = 0;                           // points that reached a reference at the result
  int needed = 0;                         // tooFewPoints: the points the free values need
  std::vector<std::string> undetermined;  // motions the points cannot fix, held at zero
  FitMeasure atStart;                     // at the pose the fit started from
};

// Gauss-Newton on the residuals from `start`, with the step halved while the sum of squares
// does not fall. Stops before the first step when no point, or too few for the free values,
// reached a reference at `start`. Logs the motions held at zero, every iteration (number, RMS,
// largest deviation), how it stopped and the points left out at the end; shows a progress text and
// asks the cancel rule once per iteration.
IterativeFitResult leastSquaresFit(const std::vector<Vec3>& points,
                                   const IterativeFitSettings& settings,
                                   const IterativeFitHooks& hooks, const FitParams& start = {});

// Minimises the largest |deviation - band middle| / half-width from `start` (the least-squares
// result), over the motions the least-squares fit found determined, by linear programmes within
// a trust region. The same locks, log lines, cancel point and stops for too few points.
IterativeFitResult minimaxFit(const std::vector<Vec3>& points, const IterativeFitSettings& settings,
                              const IterativeFitHooks& hooks, const FitParams& start);

// The deviations at `fit` itself: rms, largest, largestBand and used; nothing is logged and no
// step is taken.
IterativeFitResult measureFit(const std::vector<Vec3>& points, const IterativeFitSettings& settings,
                              const IterativeFitHooks& hooks, const FitParams& fit);

// How a motion of the six FitParams (translations, then rotations in radians about the frame's
// axes through its origin, to first order) is named in the log.
std::string describeMotion(const PoseVector& motion);

}  // namespace verolin
