#include "hole/line_best_fit.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "geometry/vector_ops.h"
#include "run/run_log.h"

namespace verolin {
namespace {

const TransFlag kAllOn{true, true, true, true, true, true};
const TransFlag kAllOff{false, false, false, false, false, false};
const Line3 kZAxis{{0, 0, 1}, {0, 0, 0}};

class LineBestFitTest : public ::testing::Test {
 public:
  LineBestFitTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    logPath_ = ::testing::TempDir() + "verolin_line_fit_" + info->name() + ".log";
    log.Open(logPath_);
  }

  FitParams Fit(const LineFitProblem& problem, double unitScale, std::int16_t hoseiFlag,
                const TransFlag& flags) {
    return runLineBestFit(problem, unitScale, hoseiFlag, flags, log,
                          [this](const std::string& t) { progress.push_back(t); })
        .fitResult;
  }

  std::vector<std::string> LogLines() {
    log.Close();
    std::ifstream in(logPath_, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  RunLog log;
  std::vector<std::string> progress;

 protected:
  std::string logPath_;
};

LineFitProblem Problem(const std::vector<Vec3>& points, const std::vector<Line3>& lines,
                       double limitMin, double limitMax) {
  LineFitProblem p;
  p.ptData = points;
  p.lines = lines;
  p.tLimitMin = limitMin;
  p.tLimitMax = limitMax;
  return p;
}

// One point 0.375 from the Z axis, only the X translation free. Every value is a binary
// fraction, so each score below is exact.
TEST_F(LineBestFitTest, HandWorkedTranscript) {
  const LineFitProblem problem = Problem({{0.375, 0, 0}}, {kZAxis}, -0.1, 0.1);
  const FitParams fit = Fit(problem, 1.0, 1, {true, false, false, false, false, false});
  EXPECT_EQ(fit.moveX, -0.375);
  EXPECT_EQ(fit.moveY, 0.0);
  EXPECT_EQ(fit.rotZ, 0.0);
  const std::vector<std::string> expected = {
      "hoseiFlag=1",
      "transFlag=1,0,0,0,0,0",
      "AXIS rotation",
      "AXIS transration",
      "(0.5,0,-1,1) = -0.5,0,0,0,0,0 (0.140625 -> 0.015625)(0) =(-0.5,0,0,0,0,0)",
      "(0.5,0,-1,2) = -1,0,0,0,0,0 (0.015625 -> 0.390625)(0) =(XXX)",
      "(0.25,0,-1,1) = -0.75,0,0,0,0,0 (0.015625 -> 0.140625)(0) =(XXX)",
      "(0.25,0,1,1) = -0.25,0,0,0,0,0 (0.015625 -> 0.015625)(0) =(XXX)",
      "(0.125,0,-1,1) = -0.625,0,0,0,0,0 (0.015625 -> 0.0625)(0) =(XXX)",
      "(0.125,0,1,1) = -0.375,0,0,0,0,0 (0.015625 -> 0)(1) =(-0.375,0,0,0,0,0)",
      "(0.125,0,1,2) = -0.25,0,0,0,0,0 (0 -> 0.015625)(0) =(XXX)",
      "(0.0625,0,-1,1) = -0.4375,0,0,0,0,0 (0 -> 0.00390625)(1) =(XXX)",
      "(0.0625,0,1,1) = -0.3125,0,0,0,0,0 (0 -> 0.00390625)(1) =(XXX)",
      "(0.03125,0,-1,1) = -0.40625,0,0,0,0,0 (0 -> 0.0009765625)(1) =(XXX)",
      "(0.03125,0,1,1) = -0.34375,0,0,0,0,0 (0 -> 0.0009765625)(1) =(XXX)",
      "(0.015625,0,-1,1) = -0.390625,0,0,0,0,0 (0 -> 0.000244140625)(1) =(XXX)",
      "(0.015625,0,1,1) = -0.359375,0,0,0,0,0 (0 -> 0.000244140625)(1) =(XXX)",
      "BSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0",
      "              : TRANSLATION    X=-0.375,Y=0,Z=0",
  };
  EXPECT_EQ(LogLines(), expected);
  // 13 rotation sweeps and 6 translation sweeps, a text for each parameter, searched or not.
  ASSERT_EQ(progress.size(), 57U);
  EXPECT_EQ(progress[0], "[ Step 6 ]  X 軸自動補正(ROTATION)");
  EXPECT_EQ(progress[38], "[ Step 6 ]  Z 軸自動補正(ROTATION)");
  EXPECT_EQ(progress[39], "[ Step 6 ]  X 軸自動補正(TRANSRATION)");
  EXPECT_EQ(progress[56], "[ Step 6 ]  Z 軸自動補正(TRANSRATION)");
}

// The cancel point of the search: before the points are counted and after every accepted step
// (the transcript above accepts two). A confirmed cancel ends the search at once with
// "BSETFIT Cancel End" and no result lines.
TEST_F(LineBestFitTest, ACancelConfirmedEndsTheSearchAtItsCancelPoint) {
  const LineFitProblem problem = Problem({{0.375, 0, 0}}, {kZAxis}, -0.1, 0.1);
  const std::vector<std::string> head = {"hoseiFlag=1", "transFlag=1,0,0,0,0,0"};
  const std::vector<std::string> sweeps = {
      "AXIS rotation",
      "AXIS transration",
      "(0.5,0,-1,1) = -0.5,0,0,0,0,0 (0.140625 -> 0.015625)(0) =(-0.5,0,0,0,0,0)",
      "(0.5,0,-1,2) = -1,0,0,0,0,0 (0.015625 -> 0.390625)(0) =(XXX)",
      "(0.25,0,-1,1) = -0.75,0,0,0,0,0 (0.015625 -> 0.140625)(0) =(XXX)",
      "(0.25,0,1,1) = -0.25,0,0,0,0,0 (0.015625 -> 0.015625)(0) =(XXX)",
      "(0.125,0,-1,1) = -0.625,0,0,0,0,0 (0.015625 -> 0.0625)(0) =(XXX)",
      "(0.125,0,1,1) = -0.375,0,0,0,0,0 (0.015625 -> 0)(1) =(-0.375,0,0,0,0,0)",
  };
  struct Case {
    int confirmAt;           // the cancel check answered Yes
    std::size_t tracedUpTo;  // lines of `sweeps` before the end line
  };
  for (const Case c : {Case{1, 0}, Case{2, 3}, Case{3, 8}}) {
    SCOPED_TRACE(c.confirmAt);
    RunLog caseLog;
    const std::string path = logPath_ + std::to_string(c.confirmAt);
    caseLog.Open(path);
    int checks = 0;
    int events = 0;
    const LineFitResult r = runLineBestFit(
        problem, 1.0, 1, {true, false, false, false, false, false}, caseLog,
        [](const std::string&) {}, [&events] { ++events; },
        [&checks, &c] { return ++checks == c.confirmAt; });
    caseLog.Close();
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.tooFewPoints);
    EXPECT_EQ(checks, c.confirmAt);
    // Events are processed after every accepted translation step, before its cancel check.
    EXPECT_EQ(events, c.confirmAt - 1);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), sweeps.begin(),
                    sweeps.begin() + static_cast<std::ptrdiff_t>(c.tracedUpTo));
    expected.push_back("BSETFIT Cancel End");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    EXPECT_EQ(lines, expected);
    std::remove(path.c_str());
  }
}

// Never confirmed, the cancel point changes nothing: the same result as without one.
TEST_F(LineBestFitTest, AnUnconfirmedCancelPointChangesNothing) {
  const LineFitProblem problem = Problem({{0.375, 0, 0}}, {kZAxis}, -0.1, 0.1);
  int checks = 0;
  const LineFitResult r = runLineBestFit(
      problem, 1.0, 1, {true, false, false, false, false, false}, log, [](const std::string&) {},
      {}, [&checks] { return ++checks, false; });
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.fitResult.moveX, -0.375);
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(LogLines().back(), "              : TRANSLATION    X=-0.375,Y=0,Z=0");
}

TEST_F(LineBestFitTest, AllSwitchesOffScoresNothingAndGivesZeros) {
  const LineFitProblem problem = Problem({{0.375, 0, 0}, {0, 1, 3}}, {kZAxis}, 0, 0.1);
  const FitParams fit = Fit(problem, 1.0, 1, kAllOff);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(fit.at(k), 0.0);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"hoseiFlag=1", "transFlag=0,0,0,0,0,0",
                                                  "AXIS rotation", "AXIS transration",
                                                  "BSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0",
                                                  "              : TRANSLATION    X=0,Y=0,Z=0"}));
  EXPECT_EQ(progress.size(), 57U);
}

// Pass priority: every point within the band where it is ends the search there, with no motion
// and no sweep; otherwise the first candidate with every point in the band ends it, although it
// scores worse than no movement.
TEST_F(LineBestFitTest, PassPriorityKeepsTheUnmovedPositionWhenEverythingPassesThere) {
  const LineFitProblem problem = Problem({{0.01, 0, 0}, {0, 0.02, 5}}, {kZAxis}, 0, 1);
  const FitParams fit = Fit(problem, 1.0, 2, {true, true, true, false, false, false});
  for (int k = 0; k < 6; ++k) EXPECT_EQ(fit.at(k), 0.0) << k;
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"hoseiFlag=2", "transFlag=1,1,1,0,0,0", " ALL OK",
                                                  "BSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0",
                                                  "              : TRANSLATION    X=0,Y=0,Z=0"}));
  EXPECT_TRUE(progress.empty());
}

TEST_F(LineBestFitTest, PassPriorityEndsAtTheFirstCandidateWithAllInTheBand) {
  // 0.01 lies below the band 0.015..1 unmoved; after the first step both points are in it.
  const LineFitProblem problem = Problem({{0.01, 0, 0}, {0, 0.02, 5}}, {kZAxis}, 0.015, 1);
  const FitParams fit = Fit(problem, 1.0, 2, {true, true, true, false, false, false});
  EXPECT_EQ(fit.moveX, -0.5);
  EXPECT_EQ(fit.moveY, 0.0);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"hoseiFlag=2", "transFlag=1,1,1,0,0,0", "AXIS rotation",
                                      "AXIS transration", " ALL OK",
                                      "BSETFIT VALUE : ROTATION(ANG)  X=0,Y=0,Z=0",
                                      "              : TRANSLATION    X=-0.5,Y=0,Z=0"}));
  EXPECT_EQ(progress.size(), 40U);
}

// Fewer points with a line nearer than 9999 than the free values need (two equations a point):
// nothing is searched or logged beyond the switches.
TEST_F(LineBestFitTest, TooFewUsablePointsEndBeforeAnyCandidate) {
  const LineFitProblem problem = Problem({{0.08, 0, 0}, {20000, 0, 0}}, {kZAxis}, 0, 0.05);
  const LineFitResult r = runLineBestFit(problem, 1.0, 1, kAllOn, log,
                                         [this](const std::string& t) { progress.push_back(t); });
  EXPECT_TRUE(r.tooFewPoints);
  EXPECT_EQ(r.usablePoints, 1);
  EXPECT_EQ(r.pointsNeeded, 3);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"hoseiFlag=1", "transFlag=1,1,1,1,1,1"}));
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(usableLinePoints(problem), 1);
}

// In an inch run a point 0.1 inch from its line scores 0.01, and the translation steps start at
// 0.5 mm in inches.
TEST_F(LineBestFitTest, InchRunScoresAndStepsInInches) {
  const std::vector<ReferenceLine> reference = {{"Line.1", {254, 0, 0}, {0, 0, 1}, {}}};
  MeasuredPoints points;
  points.ptData = {{10.1, 0, 2}};
  points.ptCnt = 1;
  const LineFitProblem problem = makeLineFitProblem(AxisFrame{}, points, reference, 25.4, 0, 0.001);
  const LineScore s = distPointToLine(problem.lines, {{10.1, 0, 2}}, 0, 0.001);
  EXPECT_NEAR(s.score, 0.01, 1e-12);
  EXPECT_EQ(s.count, 0);
  Fit(problem, 25.4, 1, {true, false, false, false, false, false});
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines[4].rfind("(0.0196850393700787,0,-1,1) = -0.0196850393700787,0,0,0,0,0 (", 0), 0U)
      << lines[4];
}

// A point with no line nearer than 9999 scores 9999 squared and counts only in a band holding
// 9999.
TEST_F(LineBestFitTest, PointsBeyondTheSentinel) {
  const std::vector<Line3> lines = {{{0, 0, 1}, {20000, 0, 0}}};
  EXPECT_EQ(distPointToLine(lines, {{0, 0, 0}}, 0, 0.1).score, 9999.0 * 9999.0);
  EXPECT_EQ(distPointToLine(lines, {{0, 0, 0}}, 0, 0.1).count, 0);
  EXPECT_EQ(distPointToLine(lines, {{0, 0, 0}}, 0, 9999).count, 1);
}

// --- An independent model of the same objective.

using Mat3 = Eigen::Matrix3d;
using V3 = Eigen::Vector3d;

V3 E(const Vec3& v) {
  return {v.X, v.Y, v.Z};
}

// Rotations about the frame's fixed X, Y, Z axes applied as Rx * Ry * Rz (Z first).
Mat3 Rotation(double rx, double ry, double rz) {
  const double k = std::numbers::pi / 180.0;
  return (Eigen::AngleAxisd(rx * k, V3::UnitX()) * Eigen::AngleAxisd(ry * k, V3::UnitY()) *
          Eigen::AngleAxisd(rz * k, V3::UnitZ()))
      .toRotationMatrix();
}

struct Model {
  Mat3 frameAxes;  // columns: the working frame's axes
  V3 frameOrigin;
  std::vector<V3> points;
  std::vector<std::pair<V3, V3>> lines;  // point, unit direction

  V3 Moved(const V3& p, const double* x) const {
    return frameOrigin + frameAxes * (V3(x[0], x[1], x[2]) + Rotation(x[3], x[4], x[5]) * p);
  }
  // Offset of g from its nearest line.
  V3 Offset(const V3& g) const {
    V3 best = V3::Constant(1e300);
    for (const auto& [o, u] : lines) {
      const V3 w = g - o;
      const V3 off = w - u * u.dot(w);
      if (off.squaredNorm() < best.squaredNorm()) best = off;
    }
    return best;
  }
  double Score(const double* x) const {
    double s = 0;
    for (const V3& p : points) s += Offset(Moved(p, x)).squaredNorm();
    return s;
  }
};

struct Residuals {
  using Scalar = double;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  const Model* model;
  int inputs() const { return 6; }
  int values() const { return static_cast<int>(model->points.size()) * 3; }
  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    for (std::size_t i = 0; i < model->points.size(); ++i) {
      f.segment<3>(static_cast<Eigen::Index>(3 * i)) =
          model->Offset(model->Moved(model->points[i], x.data()));
    }
    return 0;
  }
};

struct Motion {
  const char* name;
  double rx, ry, rz;  // degrees
  V3 shift;
  // searched / independent minimum, measured on this set with some margin: the search walks
  // each value once, rotations before translations, so a larger misplacement leaves more.
  double ratioBound;
};

// Points measured along four lines of different directions, with small known deviations, then
// moved by a small rigid motion; a working frame that is not the model's.
void CheckAgainstIndependentMinimum(LineBestFitTest& test, const Motion& m) {
  const AxisFrame frame{normVec({1, 0.1, 0}), normVec({-0.1, 1, 0}), {0, 0, 1}, {5, -3, 2}};
  const std::vector<Line3> lines = {
      {{0, 0, 1}, {0, 0, 0}},
      {{1, 0, 0}, {50, 0, 10}},
      {{0, 1, 0}, {0, 40, 20}},
      {normVec({1, 1, 1}), {30, 30, 0}},
  };
  Model model;
  model.frameAxes.col(0) = E(frame.axisVecX);
  model.frameAxes.col(1) = E(frame.axisVecY);
  model.frameAxes.col(2) = E(frame.axisVecZ);
  model.frameOrigin = E(frame.axisOrigin);
  for (const Line3& l : lines) model.lines.push_back({E(l.point), E(l.direction)});

  const Mat3 motion = Rotation(m.rx, m.ry, m.rz);
  const V3 shift = m.shift;
  std::vector<Vec3> measured;
  int n = 0;
  for (const Line3& l : lines) {
    const V3 u = E(l.direction);
    const V3 side = u.unitOrthogonal();
    const V3 other = u.cross(side);
    for (int i = 0; i < 8; ++i, ++n) {
      const double t = -20.0 + 40.0 * i / 7.0;
      const double a = 0.02 * std::sin(1.7 * n), b = 0.02 * std::cos(2.3 * n);
      const V3 onModel = E(l.point) + u * t + side * a + other * b;
      // In frame coordinates, then moved.
      const V3 local = model.frameAxes.transpose() * (onModel - model.frameOrigin);
      const V3 p = motion * local + shift;
      measured.push_back({p.x(), p.y(), p.z()});
      model.points.push_back(p);
    }
  }

  LineFitProblem problem = Problem(measured, lines, 0, 0.05);
  problem.workingFrame = frame;
  const FitParams fit = test.Fit(problem, 1.0, 1, kAllOn);
  const double searched = offsetSmallPosLine(problem, fit).score;
  const double x[6] = {fit.moveX, fit.moveY, fit.moveZ, fit.rotX, fit.rotY, fit.rotZ};
  // The independent model agrees with the search's own score at its result.
  EXPECT_NEAR(model.Score(x), searched, 1e-9 * searched + 1e-12);

  Residuals functor{&model};
  Eigen::NumericalDiff<Residuals> numeric(functor);
  Eigen::LevenbergMarquardt<Eigen::NumericalDiff<Residuals>> lm(numeric);
  Eigen::VectorXd best = Eigen::VectorXd::Zero(6);
  lm.minimize(best);
  const double minimum = model.Score(best.data());
  const Eigen::VectorXd zero = Eigen::VectorXd::Zero(6);
  const double start = model.Score(zero.data());
  ASSERT_GT(minimum, 0.0);
  const double ratio = searched / minimum;
  std::printf(
      "line best fit, %s: start %.6g, searched %.6g, independent minimum %.6g, "
      "ratio %.4f\n",
      m.name, start, searched, minimum, ratio);
  EXPECT_LT(minimum, start * 0.25);
  EXPECT_LT(searched, start);
  EXPECT_LE(ratio, m.ratioBound);
}

TEST_F(LineBestFitTest, ScoreIsCloseToAnIndependentMinimum) {
  // Measured ratios: 1.0068, 9.2461, 9.2496 and 120.07. A misplaced translation costs most: the
  // rotations are searched first, while the translation is still wrong, and are not revisited.
  const Motion motions[] = {
      {"rotation only", 0.05, -0.03, 0.04, V3(0, 0, 0), 1.02},
      {"translation only", 0, 0, 0, V3(0.1, -0.08, 0.05), 9.5},
      {"small misplacement", 0.05, -0.03, 0.04, V3(0.1, -0.08, 0.05), 9.5},
      {"larger misplacement", 0.3, -0.2, 0.25, V3(0.4, -0.3, 0.2), 125.0},
  };
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.name);
    CheckAgainstIndependentMinimum(*this, m);
  }
}

}  // namespace
}  // namespace verolin
