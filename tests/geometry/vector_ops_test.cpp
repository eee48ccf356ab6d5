/*
 * Tests vector helpers: distance and direction between two points with a coincidence threshold,
 * difference, dot product, normalisation, the foot of a perpendicular on a line, and conversion
 * between a local axis frame and global coordinates. Exact equality is used where the arithmetic
 * is exact, and a tolerance elsewhere.
 */
#include "geometry/vector_ops.h"

#include <gtest/gtest.h>

#include "support/vec3_matchers.h"

namespace verolin {
namespace {
using testing::Vec3Near;

TEST(GetPtDirVec, DistanceDirectionAndCoincidence) {
  struct Case {
    const char* name;
    Vec3 p1, p2;
    double dist;
    bool coincident;
    Vec3 dir;  // expected direction; for coincident cases the untouched sentinel
  } cases[] = {
      {"same point", {1, 2, 3}, {1, 2, 3}, 0.0, true, {7, 7, 7}},
      {"0.0005 apart", {0, 0, 0}, {0.0005, 0, 0}, 0.0005, true, {7, 7, 7}},
      {"exactly the limit is not coincident", {0, 0, 0}, {0.001, 0, 0}, 0.001, false, {1, 0, 0}},
      {"3-4-5", {0, 0, 0}, {3, 4, 0}, 5.0, false, {0.6, 0.8, 0}},
      {"direction points from p1 to p2", {3, 4, 0}, {0, 0, 0}, 5.0, false, {-0.6, -0.8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sentinel (7,7,7) shows that dir is left untouched for coincident points. Points less
    // than 0.001 apart count as coincident; exactly 0.001 does not.
    Vec3 dir{7, 7, 7};
    const PtDir r = getPtDirVec(c.p1, c.p2, dir);
    EXPECT_DOUBLE_EQ(r.dist, c.dist);
    EXPECT_EQ(r.coincident, c.coincident);
    EXPECT_TRUE(Vec3Near(dir, c.dir, 1e-15));
  }
}

TEST(VectorOps, DiffDotNorm) {
  // diffVec subtracts the first from the second: (4,6,8) - (1,2,3) = (3,4,5).
  EXPECT_EQ(diffVec({1, 2, 3}, {4, 6, 8}), (Vec3{3, 4, 5}));
  EXPECT_DOUBLE_EQ(dotVec({1, 2, 3}, {4, 5, 6}), 32.0);
  EXPECT_EQ(normVec({0, 0, 2}), (Vec3{0, 0, 1}));
  EXPECT_TRUE(Vec3Near(normVec({3, 0, 4}), {0.6, 0, 0.8}, 1e-15));
}

TEST(ProjPtOnLine, FootOfPerpendicular) {
  // The line runs along direction (0,0,1) through (1,2,0). Projecting (4,5,6) keeps only its z,
  // which gives (1,2,6).
  const Line3 line{{0, 0, 1}, {1, 2, 0}};
  EXPECT_EQ(projPtOnLine(line, {4, 5, 6}), (Vec3{1, 2, 6}));
  const Line3 diagonal{normVec({1, 1, 0}), {0, 0, 0}};
  EXPECT_TRUE(Vec3Near(projPtOnLine(diagonal, {2, 0, 5}), {1, 1, 0}, 1e-12));
}

TEST(FrameConversion, IdentityOriginAndRoundTrip) {
  const AxisFrame identity;
  EXPECT_EQ(localToGlobal(identity, {1.5, -2, 3}), (Vec3{1.5, -2, 3}));
  AxisFrame shifted;
  shifted.axisOrigin = {10, 20, 30};
  EXPECT_EQ(localToGlobal(shifted, {1, 2, 3}), (Vec3{11, 22, 33}));

  // A frame turned 90 degrees about Z and moved: X -> Y, Y -> -X.
  AxisFrame turned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 5, 5}};
  // The result is origin + 1·(0,1,0) + 2·(-1,0,0) + 3·(0,0,1) = (5-2, 5+1, 5+3) = (3,6,8).
  EXPECT_EQ(localToGlobal(turned, {1, 2, 3}), (Vec3{3, 6, 8}));
  EXPECT_EQ(globalToLocal(turned, {3, 6, 8}), (Vec3{1, 2, 3}));

  // An oblique orthonormal frame: round trip up to rounding.
  const double s = 1.0 / std::sqrt(2.0);
  const AxisFrame oblique{{s, s, 0}, {-s, s, 0}, {0, 0, 1}, {-3.25, 7.5, 100.125}};
  const Vec3 p{12.5, -3.25, 100.0};
  // For an orthonormal frame, globalToLocal undoes localToGlobal, so the point returns within
  // 1e-12.
  EXPECT_TRUE(Vec3Near(globalToLocal(oblique, localToGlobal(oblique, p)), p, 1e-12));
}

}  // namespace
}  // namespace verolin
