/*
 * Tests rigid-transform helpers: rotation of a vector about an axis by degrees, translation, bases
 * turned about moving axes, fitted point moves and frames, and the index order of fit parameters.
 * The expected values are worked by hand and compared within a tolerance chosen for each case.
 */
#include "geometry/rigid_transform.h"

#include <gtest/gtest.h>

#include "geometry/vector_ops.h"
#include "support/vec3_matchers.h"

namespace verolin {
namespace {
using testing::Vec3Near;
constexpr Vec3 e1{1, 0, 0}, e2{0, 1, 0}, e3{0, 0, 1};

TEST(RotVecAxis, QuarterTurnsAndTenDigitPi) {
  struct Case {
    const char* name;
    double angle;
    Vec3 axis, v, expected;
    double tol;
  } cases[] = {
      {"90 about Z", 90, e3, e1, {0, 1, 0}, 1e-9},
      {"90 about X", 90, e1, e2, {0, 0, 1}, 1e-9},
      {"-90 about Z", -90, e3, e1, {0, -1, 0}, 1e-9},
      // pi = 3.141592654 exceeds the true pi by about 4.1e-10: a full turn overshoots.
      {"360 about Z", 360, e3, e1, {1, 8.2e-10, 0}, 1e-11},
      {"180 about Z", 180, e3, e1, {-1, -4.1e-10, 0}, 1e-11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Vec3Near(rotVecAxis(c.angle, c.axis, c.v), c.expected, c.tol));
  }
  // A zero angle must return the vector exactly, not just within a tolerance.
  EXPECT_EQ(rotVecAxis(0, e3, {1.25, -2.5, 3.75}), (Vec3{1.25, -2.5, 3.75}));
}

TEST(MovePt, Translates) {
  EXPECT_EQ(movePt(1, 2, 3, {}), (Vec3{1, 2, 3}));
}

TEST(RotBasis, MovingAxes) {
  const Basis zero = rotBasis(0, 0, 0);
  EXPECT_EQ(zero.b1, e1);
  EXPECT_EQ(zero.b2, e2);
  EXPECT_EQ(zero.b3, e3);
  const Basis x90 = rotBasis(90, 0, 0);
  // A tolerance of 3e-10 absorbs the error of the ten-digit pi used for the 90 degree turn.
  EXPECT_TRUE(Vec3Near(x90.b1, {1, 0, 0}, 3e-10));
  EXPECT_TRUE(Vec3Near(x90.b2, {0, 0, 1}, 3e-10));
  EXPECT_TRUE(Vec3Near(x90.b3, {0, -1, 0}, 3e-10));
}

TEST(FitMovePt, FixedAxesDifferFromMovingAxes) {
  const FitParams fit{0, 0, 0, 10, 20, 30};
  const TransFlag all{true, true, true, true, true, true};
  // The same angles give (1.067,2.289,2.761) through fitMovePt but (0.900,1.701,3.209) through the
  // moving-axes basis, so the two compose their rotations differently.
  EXPECT_TRUE(Vec3Near(fitMovePt(fit, all, {1, 2, 3}), {1.067, 2.289, 2.761}, 5e-4));
  const Basis b = rotBasis(10, 20, 30);
  const Vec3 viaBasis = affinePt(0, 0, 0, {b.b1.X, b.b2.X, b.b3.X}, {b.b1.Y, b.b2.Y, b.b3.Y},
                                 {b.b1.Z, b.b2.Z, b.b3.Z}, {1, 2, 3});
  EXPECT_TRUE(Vec3Near(viaBasis, {0.900, 1.701, 3.209}, 5e-4));

  TransFlag noRotX = all;
  noRotX[3] = false;
  // With the X rotation turned off, the 45 degrees are ignored and the other rotations are zero.
  // Only the translation applies: (1,1,1) becomes (2,3,4).
  EXPECT_EQ(fitMovePt({1, 2, 3, 45, 0, 0}, noRotX, {1, 1, 1}), (Vec3{2, 3, 4}));
}

TEST(FitFrame, NormalisesAndDoesNotRotateTranslation) {
  AxisFrame base{{0, 2, 0}, {-3, 0, 0}, {0, 0, 0.5}, {5, 5, 5}};
  // Axes of any length come back unit: (0,2,0) becomes (0,1,0). The origin is copied unchanged.
  const AxisFrame same = fitFrame(base, {});
  EXPECT_TRUE(Vec3Near(same.axisVecX, {0, 1, 0}, 1e-15));
  EXPECT_TRUE(Vec3Near(same.axisVecY, {-1, 0, 0}, 1e-15));
  EXPECT_TRUE(Vec3Near(same.axisVecZ, {0, 0, 1}, 1e-15));
  EXPECT_EQ(same.axisOrigin, base.axisOrigin);

  AxisFrame unit{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
  for (double angle : {0.0, 30.0, -75.0}) {
    SCOPED_TRACE(angle);
    const AxisFrame moved = fitFrame(unit, {10, 0, 0, angle, angle, angle});
    // The translation (10,0,0) runs along the frame's X axis, which is global Y, so the origin
    // always moves from (5,5,5) to (5,15,5) whatever the rotation angles.
    EXPECT_TRUE(Vec3Near(moved.axisOrigin, {5, 15, 5}, 1e-12));
  }
}

TEST(FitParams, IndexOrder) {
  FitParams f{1, 2, 3, 4, 5, 6};
  // `at` returns a writable reference, and index 4 is rotY.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.at(i), i + 1.0);
  f.at(4) = 9;
  EXPECT_EQ(f.rotY, 9);
}

}  // namespace
}  // namespace verolin
