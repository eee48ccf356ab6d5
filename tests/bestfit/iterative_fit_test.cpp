// The least-squares and minimax corrections over closed-form surfaces: points on known planes,
// cylinders and spheres moved by a known rigid motion must come back to where they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <random>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "analytic_surfaces.h"
#include "bestfit/iterative_fit.h"
#include "geometry/vector_ops.h"

namespace verolin::testing {
namespace {

constexpr TransFlag kAll{true, true, true, true, true, true};

// A small part: three faces of a block, a boss and a ball.
std::vector<AnalyticSurface> Part() {
  return {Plane({10, 10, 40}, {1, 0, 0}, {0, 1, 0}, 80, 40),
          Plane({10, 0, 3}, {1, 0, 0}, {0, 0, 1}, 80, 34),
          Plane({0, 10, 3}, {0, 0, 1}, {0, 1, 0}, 34, 40),
          Cylinder({150, 30, 0}, {0, 0, 1}, {1, 0, 0}, 15, 40), Sphere({230, 30, 0}, 25)};
}

// Probe centres on the surfaces: `perSurface` points each, off by probe + noise along the normal.
std::vector<Vec3> TruePoints(const std::vector<AnalyticSurface>& surfaces, int perSurface,
                             double probe, double noise, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> inner(0.2, 0.8), off(-noise, noise);
  std::vector<Vec3> points;
  for (const AnalyticSurface& s : surfaces) {
    for (int i = 0; i < perSurface; ++i) {
      const AnalyticSurface::Foot f = s.At(inner(random), inner(random));
      const double o = probe + (noise > 0 ? off(random) : 0.0);
      points.push_back(Add(f.foot, Scale(f.normal, o)));
    }
  }
  return points;
}

// A rigid motion written independently of the code under test: Rodrigues about a unit axis
// through a point, then a translation.
struct Motion {
  double degrees;
  Vec3 axis, through, shift;
  Vec3 operator()(const Vec3& p) const {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const Vec3 d = Sub(p, through);
    const Vec3 r =
        Add(Add(Scale(d, c), Scale(Cross(axis, d), s)), Scale(axis, Dot(axis, d) * (1 - c)));
    return Add(Add(r, through), shift);
  }
};

Motion MotionOfSize(double degrees, double millimetres) {
  const double k = 1 / std::sqrt(14.0), m = millimetres / std::sqrt(3.0);
  return {degrees, {k, 2 * k, 3 * k}, {100, 30, 10}, {m, -m, m}};
}

std::vector<Vec3> Moved(const std::vector<Vec3>& points, const Motion& motion) {
  std::vector<Vec3> out;
  for (const Vec3& p : points) out.push_back(motion(p));
  return out;
}

struct Logged {
  std::vector<std::string> lines;
  IterativeFitHooks Hooks(const FootOracle& oracle) {
    IterativeFitHooks h;
    h.feet = oracle;
    h.log = [this](const std::string& line) { lines.push_back(line); };
    h.showProgressText = [](const std::string&) {};
    h.cancelConfirmed = [] { return false; };
    return h;
  }
  bool Has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
};

double LargestError(const FitParams& fit, const TransFlag& flags, const std::vector<Vec3>& measured,
                    const std::vector<Vec3>& truth) {
  double e = 0;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    e = std::max(e, Norm(Sub(fitMovePt(fit, flags, measured[i]), truth[i])));
  }
  return e;
}

struct MotionCase {
  double degrees, millimetres;
};

class ExactRecovery : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ExactRecovery, EveryPointReturnsToItsTruePlace) {
  const auto surfaces = Part();
  const double probe = 0.5;
  const std::vector<Vec3> truth = TruePoints(surfaces, 12, probe, 0.0);
  const std::vector<Vec3> measured =
      Moved(truth, MotionOfSize(GetParam().degrees, GetParam().millimetres));
  Logged log;
  IterativeFitSettings settings;
  settings.tLimitMin = -0.1;
  settings.tLimitMax = 0.1;
  const IterativeFitResult r =
      leastSquaresFit(measured, settings, log.Hooks(AnalyticOracle(surfaces, probe)));
  EXPECT_EQ(r.stop, FitStop::converged);
  EXPECT_EQ(r.used, 60);
  EXPECT_TRUE(r.undetermined.empty());
  EXPECT_LT(r.rms, 1e-9);
  EXPECT_LT(LargestError(r.fit, kAll, measured, truth), 1e-6);
  EXPECT_TRUE(log.Has("LSQ 反復 1: RMS="));
  EXPECT_TRUE(log.Has("LSQ 収束"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExactRecovery,
                         ::testing::Values(MotionCase{0.01, 0.02}, MotionCase{0.2, 0.3},
                                           MotionCase{2.0, 2.0}));

// The moving-axes order (the hole correction's map) recovers the same motion: its result placed
// through rotBasis and the translation puts the points back.
TEST(IterativeFit, TheMovingAxesOrderMatchesFitFrame) {
  const auto surfaces = Part();
  const std::vector<Vec3> truth = TruePoints(surfaces, 12, 0.0, 0.0);
  const std::vector<Vec3> measured = Moved(truth, MotionOfSize(2.0, 2.0));
  Logged log;
  IterativeFitSettings settings;
  settings.order = RotationOrder::movingAxes;
  const IterativeFitResult r =
      leastSquaresFit(measured, settings, log.Hooks(AnalyticOracle(surfaces, 0.0)));
  const AxisFrame frame = fitFrame(AxisFrame{}, r.fit);
  double e = 0;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    e = std::max(e, Norm(Sub(localToGlobal(frame, measured[i]), truth[i])));
  }
  EXPECT_LT(e, 1e-6);
}

// The independent optimum: MINPACK's Levenberg-Marquardt (Eigen) with numerical derivatives over
// the free values of FitParams, placing the points through fitMovePt.
struct SumOfSquaresFunctor {
  using Scalar = double;
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
  const std::vector<AnalyticSurface>* surfaces;
  const std::vector<Vec3>* measured;
  std::vector<int> free;
  double probe;
  int inputs() const { return static_cast<int>(free.size()); }
  int values() const { return static_cast<int>(measured->size()); }
  FitParams Fit(const Eigen::VectorXd& x) const {
    FitParams f;
    for (std::size_t k = 0; k < free.size(); ++k) f.at(free[k]) = x[static_cast<int>(k)];
    return f;
  }
  int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& r) const {
    const FitParams f = Fit(x);
    for (std::size_t i = 0; i < measured->size(); ++i) {
      const auto n = Nearest(*surfaces, fitMovePt(f, kAll, (*measured)[i]));
      r[static_cast<int>(i)] = n ? n->second.signedDistance - probe : 1e3;
    }
    return 0;
  }
};

double IndependentOptimum(const std::vector<AnalyticSurface>& surfaces,
                          const std::vector<Vec3>& measured, const TransFlag& flags, double probe) {
  SumOfSquaresFunctor f{&surfaces, &measured, {}, probe};
  for (int k = 0; k < 6; ++k) {
    if (flags[static_cast<std::size_t>(k)]) f.free.push_back(k);
  }
  Eigen::NumericalDiff<SumOfSquaresFunctor> diff(f, 1e-7);
  Eigen::LevenbergMarquardt<Eigen::NumericalDiff<SumOfSquaresFunctor>> lm(diff);
  lm.parameters.ftol = 1e-15;
  lm.parameters.xtol = 1e-15;
  lm.parameters.maxfev = 20000;
  Eigen::VectorXd x = Eigen::VectorXd::Zero(static_cast<int>(f.free.size()));
  lm.minimize(x);
  Eigen::VectorXd r(static_cast<int>(measured.size()));
  f(x, r);
  return r.squaredNorm();
}

double SumOfSquares(const std::vector<AnalyticSurface>& surfaces, const std::vector<Vec3>& measured,
                    const FitParams& fit, double probe) {
  double s = 0;
  for (const Vec3& m : measured) {
    const auto n = Nearest(surfaces, fitMovePt(fit, kAll, m));
    if (n) s += std::pow(n->second.signedDistance - probe, 2);
  }
  return s;
}

struct NoiseCase {
  double degrees, millimetres;
  TransFlag flags;
};

class NoisyOptimum : public ::testing::TestWithParam<NoiseCase> {};

// With 5 micrometres of noise (and, with locks, a motion partly along the locked values) the
// sum of squares is the independent optimum's.
TEST_P(NoisyOptimum, TheSumOfSquaresIsTheIndependentOptimum) {
  const auto surfaces = Part();
  const double probe = 0.5;
  const std::vector<Vec3> measured =
      Moved(TruePoints(surfaces, 20, probe, 0.005, 11),
            MotionOfSize(GetParam().degrees, GetParam().millimetres));
  Logged log;
  IterativeFitSettings settings;
  settings.transFlag = GetParam().flags;
  const IterativeFitResult r =
      leastSquaresFit(measured, settings, log.Hooks(AnalyticOracle(surfaces, probe)));
  const double ours = SumOfSquares(surfaces, measured, r.fit, probe);
  const double optimum = IndependentOptimum(surfaces, measured, GetParam().flags, probe);
  EXPECT_LE(ours, optimum * (1 + 1e-9)) << ours << " vs " << optimum;
  for (std::size_t k = 0; k < 6; ++k) {
    if (!GetParam().flags[k]) {
      EXPECT_EQ(r.fit.at(static_cast<int>(k)), 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndLocks, NoisyOptimum,
    ::testing::Values(NoiseCase{0.01, 0.02, kAll}, NoiseCase{0.2, 0.3, kAll},
                      NoiseCase{2.0, 2.0, kAll},
                      NoiseCase{0.2, 0.3, {true, false, true, true, true, false}},
                      NoiseCase{0.2, 0.3, {false, false, true, true, true, false}}));

// A motion along the free values only comes back exactly while the locked values stay zero.
TEST(IterativeFit, LockedValuesStayZeroAndTheFreeOnesRecover) {
  const auto surfaces = Part();
  const std::vector<Vec3> truth = TruePoints(surfaces, 12, 0.0, 0.0);
  const TransFlag flags{true, false, true, false, true, false};
  FitParams motion;
  motion.moveX = -0.3;
  motion.moveZ = 0.2;
  motion.rotY = 0.4;
  std::vector<Vec3> measured;
  for (const Vec3& p : truth) measured.push_back(fitMovePt(motion, flags, p));
  Logged log;
  IterativeFitSettings settings;
  settings.transFlag = flags;
  const IterativeFitResult r =
      leastSquaresFit(measured, settings, log.Hooks(AnalyticOracle(surfaces, 0.0)));
  EXPECT_EQ(r.fit.moveY, 0.0);
  EXPECT_EQ(r.fit.rotX, 0.0);
  EXPECT_EQ(r.fit.rotZ, 0.0);
  EXPECT_LT(LargestError(r.fit, flags, measured, truth), 1e-6);
}

// Two parallel faces fix only Z and the tilts: the moves along X and Y and the turn about Z are
// named in the log and held at zero.
TEST(IterativeFit, MotionsParallelFacesCannotFixAreNamedAndHeldAtZero) {
  std::vector<AnalyticSurface> surfaces = {Plane({0, 0, 20}, {1, 0, 0}, {0, 1, 0}, 100, 60),
                                           Plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 60, 100)};
  const std::vector<Vec3> truth = TruePoints(surfaces, 15, 0.0, 0.0);
  const std::vector<Vec3> measured = Moved(truth, MotionOfSize(0.2, 0.3));
  Logged log;
  const IterativeFitResult r =
      leastSquaresFit(measured, IterativeFitSettings{}, log.Hooks(AnalyticOracle(surfaces, 0.0)));
  EXPECT_THAT(r.undetermined, ::testing::UnorderedElementsAre("X移動", "Y移動", "Z回転"));
  EXPECT_TRUE(log.Has("点群で決まらない動き (0 に固定): Z回転"));
  EXPECT_TRUE(log.Has("点群で決まらない動き (0 に固定): X移動"));
  EXPECT_EQ(r.fit.moveX, 0.0);
  EXPECT_EQ(r.fit.moveY, 0.0);
  EXPECT_EQ(r.fit.rotZ, 0.0);
  EXPECT_LT(r.rms, 1e-9);
}

// One cylinder leaves the move along its axis and the turn about it free; the turn is named by
// its axis, which does not pass the frame's origin.
TEST(IterativeFit, ATurnAboutAnOffsetAxisIsNamedByThatAxis) {
  std::vector<AnalyticSurface> surfaces = {Cylinder({50, 0, 0}, {0, 0, 1}, {1, 0, 0}, 10, 30)};
  const std::vector<Vec3> measured =
      Moved(TruePoints(surfaces, 30, 0.0, 0.0), MotionOfSize(0.2, 0.3));
  Logged log;
  const IterativeFitResult r =
      leastSquaresFit(measured, IterativeFitSettings{}, log.Hooks(AnalyticOracle(surfaces, 0.0)));
  EXPECT_THAT(r.undetermined,
              ::testing::UnorderedElementsAre("回転 軸方向(0,0,1) 通過点(50,0,0)", "Z移動"));
  EXPECT_LT(r.rms, 1e-9);
}

TEST(IterativeFit, NoUsablePointEndsWithoutMotion) {
  std::vector<AnalyticSurface> surfaces = {Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 10)};
  Logged log;
  const IterativeFitResult r = leastSquaresFit({{500, 500, 1}}, IterativeFitSettings{},
                                               log.Hooks(AnalyticOracle(surfaces, 0.0)));
  EXPECT_EQ(r.stop, FitStop::noPoints);
  EXPECT_TRUE(log.Has("LSQ 補正対象外 PT1: 面が見つかりません"));
}

TEST(IterativeFit, AConfirmedCancelEndsTheFit) {
  const auto surfaces = Part();
  const std::vector<Vec3> measured = Moved(TruePoints(surfaces, 5, 0.0, 0.0), MotionOfSize(2, 2));
  Logged log;
  IterativeFitHooks hooks = log.Hooks(AnalyticOracle(surfaces, 0.0));
  int asked = 0;
  std::vector<std::string> texts;
  hooks.showProgressText = [&](const std::string& t) { texts.push_back(t); };
  hooks.cancelConfirmed = [&] { return ++asked == 2; };
  const IterativeFitResult r = leastSquaresFit(measured, IterativeFitSettings{}, hooks);
  EXPECT_EQ(r.stop, FitStop::cancelled);
  EXPECT_EQ(asked, 2);
  EXPECT_THAT(texts, ::testing::ElementsAre("[ Step 6 ]  軸自動補正(最小二乗法)  反復 1",
                                            "[ Step 6 ]  軸自動補正(最小二乗法)  反復 2"));
}

// Minimax, by hand: points on the top face at heights 0.03, -0.05, 0.02, 0.04 above it with only
// the move along Z free: the middle of the band lands halfway between the extremes.
TEST(MinimaxFit, OneFreeMoveCentresTheExtremesInTheBand) {
  std::vector<AnalyticSurface> surfaces = {Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 100, 100)};
  const std::vector<Vec3> measured{{10, 10, 0.03}, {20, 50, -0.05}, {60, 30, 0.02}, {80, 80, 0.04}};
  IterativeFitSettings settings;
  settings.transFlag = {false, false, true, false, false, false};
  settings.tLimitMin = 0.0;
  settings.tLimitMax = 0.2;  // middle 0.1, half-width 0.1
  Logged log;
  const IterativeFitHooks hooks = log.Hooks(AnalyticOracle(surfaces, 0.0));
  const IterativeFitResult ls = leastSquaresFit(measured, settings, hooks);
  const IterativeFitResult mm = minimaxFit(measured, settings, hooks, ls.fit);
  // Deviations z + t: the extremes -0.05 + t and 0.04 + t sit at 0.1 -+ e: t = 0.105, e = 0.045.
  EXPECT_NEAR(mm.fit.moveZ, 0.105, 1e-12);
  EXPECT_NEAR(mm.largestBand, 0.45, 1e-12);
  EXPECT_LE(mm.largestBand, ls.largestBand);
}

// With noise, the minimax pose is no worse than the least-squares one, and at least (free values
// + 1) points share the largest band distance: every value free on the whole part, and the
// height and the two tilts on the top face alone.
TEST(MinimaxFit, TheOptimumIsHeldByMorePointsThanFreeValues) {
  struct Case {
    std::vector<AnalyticSurface> surfaces;
    TransFlag flags;
  };
  const std::vector<Case> cases = {
      {Part(), kAll}, {{Part().front()}, TransFlag{false, false, true, true, true, false}}};
  for (const Case& c : cases) {
    const std::vector<Vec3> measured =
        Moved(TruePoints(c.surfaces, 12, 0.5, 0.02, 3), MotionOfSize(0.2, 0.3));
    IterativeFitSettings settings;
    settings.transFlag = c.flags;
    settings.tLimitMin = -0.05;
    settings.tLimitMax = 0.05;
    Logged log;
    const IterativeFitHooks hooks = log.Hooks(AnalyticOracle(c.surfaces, 0.5));
    const IterativeFitResult ls = leastSquaresFit(measured, settings, hooks);
    const IterativeFitResult mm = minimaxFit(measured, settings, hooks, ls.fit);
    EXPECT_EQ(mm.stop, FitStop::converged);
    EXPECT_LE(mm.largestBand, ls.largestBand);
    int atMaximum = 0;
    for (const Vec3& m : measured) {
      const auto n = Nearest(c.surfaces, fitMovePt(mm.fit, kAll, m));
      ASSERT_TRUE(n);
      const double band = std::abs(n->second.signedDistance - 0.5) / 0.05;
      if (band >= mm.largestBand - 1e-9) ++atMaximum;
    }
    const auto free = std::count(c.flags.begin(), c.flags.end(), true);
    EXPECT_GE(atMaximum, free + 1);
    std::printf("minimax: %ld free, band distance %.9f (least squares %.9f), %d points at it\n",
                static_cast<long>(free), mm.largestBand, ls.largestBand, atMaximum);
  }
}

}  // namespace
}  // namespace verolin::testing
