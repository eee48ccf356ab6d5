/*
 * Checks ProjectOnFace, which finds the foot of the perpendicular from a point onto a prepared
 * face, and ProjectOnSurface, which does the same over every face of a prepared shell. Each test
 * prepares a face from a fixture and places a point at a known parametric position and signed
 * offset. It then compares the returned foot, the unsigned distance and the face normal with
 * closed-form values. No result is expected wherever the only perpendicular foot lies outside the
 * face's bounds or marks a maximum of the distance.
 */
#include "hosts/occt/face_projection.h"

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "hosts/occt/surface_projection.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::CylinderFixture;
using testing::FreeFormFixture;
using testing::PlaneFixture;
using testing::SphereFixture;

constexpr double kPi = 3.14159265358979323846;
// Analytic faces: closed-form extrema, only rounding remains.
constexpr double kAnalyticTol = 1e-9;
// Free-form faces: Newton's stopping point.
constexpr double kFreeFormTol = 1e-7;

::testing::AssertionResult PointNear(const gp_Pnt& actual, const gp_Pnt& expected, double tol) {
  // Plain Euclidean distance, so tol is a length in model units.
  const double d = actual.Distance(expected);
  if (d <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "point (" << actual.X() << ", " << actual.Y() << ", " << actual.Z() << ") is " << d
         << " from (" << expected.X() << ", " << expected.Y() << ", " << expected.Z()
         << "), tolerance " << tol;
}

::testing::AssertionResult DirNear(const gp_Dir& actual, const gp_Dir& expected, double tol) {
  // This is the length of the difference of two unit vectors: for an angle θ between them it is
  // 2·sin(θ/2), about θ when small, so tol acts as an angle in radians; opposite directions give
  // 2.
  const double d = gp_Vec(actual).Subtracted(gp_Vec(expected)).Magnitude();
  if (d <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "direction (" << actual.X() << ", " << actual.Y() << ", " << actual.Z()
         << ") differs from (" << expected.X() << ", " << expected.Y() << ", " << expected.Z()
         << ") by " << d << ", tolerance " << tol;
}

TEST(ProjectOnFace, PlaneFootDistanceAndNormal) {
  const PlaneFixture plane;
  auto face = PrepareFace(plane.Face());
  struct Case {
    const char* name;
    double u, v, offset;
  } cases[] = {
      {"above the middle", 3.7, 4.1, 2.5},    {"below, near a corner", -19.5, 24.9, -0.731},
      {"far above", 29.0, -14.0, 812.25},     {"exactly on the face", 11.1, -3.3, 0.0},
      {"exactly on an edge", 30.0, 7.7, 1.5},
  };
  // The normal is expected to be the plane's own direction even for points below it ("below, near
  // a corner" at offset -0.731 gives distance 0.731), so it is the face normal, not the direction
  // towards the point; u = 30 on the edge still has a foot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto foot = ProjectOnFace(*face, plane.At(c.u, c.v, c.offset));
    ASSERT_TRUE(foot.has_value());
    EXPECT_TRUE(PointNear(foot->point, plane.At(c.u, c.v, 0.0), kAnalyticTol));
    EXPECT_NEAR(foot->distance, std::abs(c.offset), kAnalyticTol);
    EXPECT_TRUE(DirNear(foot->normal, plane.frame.Direction(), kAnalyticTol));
  }
}

TEST(ProjectOnFace, PointBeyondThePlaneBoundaryHasNoFoot) {
  const PlaneFixture plane;
  auto face = PrepareFace(plane.Face());
  // Just past u = 30, where the edge case above still projected: the perpendicular foot falls off
  // the face and no clamped point is given instead.
  EXPECT_FALSE(ProjectOnFace(*face, plane.At(30.01, 0.0, 1.0)).has_value());
  EXPECT_FALSE(ProjectOnFace(*face, plane.At(0.0, -15.5, -3.0)).has_value());
}

TEST(ProjectOnFace, ReversedFaceFlipsTheNormal) {
  const PlaneFixture plane;
  // Reversing the face's orientation flips only the reported normal; the distance stays unsigned,
  // 3.0 for a point 3 above.
  auto face = PrepareFace(TopoDS::Face(plane.Face().Reversed()));
  const auto foot = ProjectOnFace(*face, plane.At(1.0, 2.0, 3.0));
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(DirNear(foot->normal, plane.frame.Direction().Reversed(), kAnalyticTol));
  EXPECT_NEAR(foot->distance, 3.0, kAnalyticTol);
}

TEST(ProjectOnFace, CylinderOutsideAndInside) {
  const CylinderFixture cylinder;
  auto face = PrepareFace(cylinder.Face());
  struct Case {
    const char* name;
    double angle, height, r;
  } cases[] = {
      {"outside", 0.7, 12.0, 20.25},
      {"inside", 4.1, 33.3, 3.5},
      {"on the surface", 2.2, 0.5, 12.5},
      {"across the seam", 2.0 * kPi - 1e-3, 5.0, 13.0},
  };
  // "inside" at r = 3.5 still expects the outward normal, built from the axis point (r = 0)
  // towards r = 1 at the same angle and height; "across the seam" sits 1e-3 radian before 2π,
  // where the angle parameter wraps.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto foot = ProjectOnFace(*face, cylinder.At(c.angle, c.height, c.r));
    ASSERT_TRUE(foot.has_value());
    EXPECT_TRUE(
        PointNear(foot->point, cylinder.At(c.angle, c.height, cylinder.radius), kAnalyticTol));
    EXPECT_NEAR(foot->distance, std::abs(c.r - cylinder.radius), kAnalyticTol);
    const gp_Dir outward(
        gp_Vec(cylinder.At(c.angle, c.height, 0.0), cylinder.At(c.angle, c.height, 1.0)));
    EXPECT_TRUE(DirNear(foot->normal, outward, kAnalyticTol));
  }
}

TEST(ProjectOnFace, BehindAHalfCylinderThereIsNoFoot) {
  CylinderFixture half;
  // Ending the angular range at a1 = π leaves half the cylinder, so points at angle 1.5π face its
  // missing side.
  half.a1 = kPi;
  auto face = PrepareFace(half.Face());
  // The near side is missing; the far side is a maximum of the distance, not a foot.
  EXPECT_FALSE(ProjectOnFace(*face, half.At(1.5 * kPi, 10.0, 30.0)).has_value());
  // Inside, at r = 6, the perpendicular through the axis meets the missing side first and the
  // present side only at the far, maximal distance, so again there is no foot.
  EXPECT_FALSE(ProjectOnFace(*face, half.At(1.5 * kPi, 10.0, 6.0)).has_value());
  // In front of it the foot is the near side.
  const auto foot = ProjectOnFace(*face, half.At(0.5 * kPi, 10.0, 30.0));
  ASSERT_TRUE(foot.has_value());
  EXPECT_NEAR(foot->distance, 30.0 - half.radius, kAnalyticTol);
}

TEST(ProjectOnFace, SphereNearSideOnly) {
  const SphereFixture sphere;
  auto face = PrepareFace(sphere.Face());
  struct Case {
    const char* name;
    double longitude, latitude, r;
  } cases[] = {
      {"outside", 0.4, 0.3, 11.0},
      {"inside", 3.9, -1.1, 2.25},
      {"far outside", 5.5, 0.9, 450.0},
  };
  // "far outside" at r = 450 checks that the foot stays on the ray from the centre at large
  // distances; in every case the distance is |r - radius|.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto foot = ProjectOnFace(*face, sphere.At(c.longitude, c.latitude, c.r));
    ASSERT_TRUE(foot.has_value());
    EXPECT_TRUE(
        PointNear(foot->point, sphere.At(c.longitude, c.latitude, sphere.radius), kAnalyticTol));
    EXPECT_NEAR(foot->distance, std::abs(c.r - sphere.radius), kAnalyticTol);
  }
}

TEST(ProjectOnFace, UnderAHemisphereThereIsNoFoot) {
  SphereFixture upper;
  // lat0 = 0 keeps only latitudes from the equator up, so the point at latitude -0.6 has its only
  // foot on the missing lower half.
  upper.lat0 = 0.0;
  auto face = PrepareFace(upper.Face());
  EXPECT_FALSE(ProjectOnFace(*face, upper.At(1.0, -0.6, 12.0)).has_value());
  const auto foot = ProjectOnFace(*face, upper.At(1.0, 0.6, 12.0));
  ASSERT_TRUE(foot.has_value());
  EXPECT_NEAR(foot->distance, 12.0 - upper.radius, kAnalyticTol);
}

TEST(ProjectOnFace, FreeFormKnownOffsets) {
  const FreeFormFixture freeForm;
  auto face = PrepareFace(freeForm.Face());
  // Offsets well below the smallest radius of curvature, so the foot is unique.
  const double offsets[] = {-4.75, -0.5, -0.0123, 0.0, 0.0123, 0.5, 4.75};
  int n = 0;
  // u takes 8 values (0.03 to 0.989) and v takes 7 (0.02 to 0.986), 56 points in all; n walks the
  // seven offsets, so both signs and zero are covered.
  for (double u = 0.03; u < 1.0; u += 0.137) {
    for (double v = 0.02; v < 1.0; v += 0.161) {
      const double offset = offsets[n++ % 7];
      SCOPED_TRACE(::testing::Message() << "u " << u << " v " << v << " offset " << offset);
      const auto foot = ProjectOnFace(*face, freeForm.At(u, v, offset));
      ASSERT_TRUE(foot.has_value());
      EXPECT_TRUE(PointNear(foot->point, freeForm.Foot(u, v), kFreeFormTol));
      EXPECT_NEAR(foot->distance, std::abs(offset), kFreeFormTol);
      EXPECT_TRUE(DirNear(foot->normal, freeForm.Normal(u, v), kFreeFormTol));
    }
  }
}

TEST(ProjectOnFace, BeyondAFreeFormBoundaryTheClampedPointIsRejected) {
  const FreeFormFixture freeForm;
  auto face = PrepareFace(freeForm.Face());
  // Out past the u = 1 edge along the surface's own tangent: the nearest point of the patch is
  // on that edge, but not along the normal.
  gp_Pnt edge;
  gp_Vec du, dv;
  for (double v : {0.1, 0.5, 0.9}) {
    SCOPED_TRACE(v);
    // D1 gives the point at u = 1 and the first derivatives there; du points towards increasing u,
    // so 3 along it leaves the patch, and 0.4 along the normal lifts the point off the surface's
    // continuation.
    freeForm.surface->D1(1.0, v, edge, du, dv);
    const gp_Pnt beyond =
        edge.Translated(du.Normalized() * 3.0).Translated(gp_Vec(freeForm.Normal(1.0, v)) * 0.4);
    EXPECT_FALSE(ProjectOnFace(*face, beyond).has_value());
  }
}

TEST(ProjectOnFace, FreeFormFootBehindAClampedNearestPoint) {
  // A U-shaped channel as one free-form face (degree 1 across, so its walls and floor are exact
  // planes): walls x = 0 and x = 30 up to z = 20, floor z = 0, along y from 0 to 100. Above the
  // top of the left wall the nearest point of the patch is the wall's clamped top edge; the
  // answer is the floor below.
  TColgp_Array2OfPnt poles(1, 4, 1, 2);
  // Each row is the (x, z) of one profile corner in u order: wall top, wall bottom, far wall
  // bottom, far wall top; the two pole columns j repeat the profile at y = 0 and y = 100.
  const double profile[4][2] = {{0, 20}, {0, 0}, {30, 0}, {30, 20}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 2; ++j) {
      poles(i, j) = gp_Pnt(profile[i - 1][0], (j - 1) * 100.0, profile[i - 1][1]);
    }
  }
  TColStd_Array1OfReal uKnots(1, 4), vKnots(1, 2);
  TColStd_Array1OfInteger uMults(1, 4), vMults(1, 2);
  // Degree 1 needs multiplicities summing to poles + 2: u gets 2+1+1+2 = 6 for 4 poles, v gets 2+2
  // = 4 for 2 poles; u then runs over [0, 3], one unit per flat piece: left wall, floor, right
  // wall.
  for (int i = 1; i <= 4; ++i) {
    uKnots(i) = i - 1;
    uMults(i) = (i == 1 || i == 4) ? 2 : 1;
  }
  vKnots(1) = 0;
  vKnots(2) = 1;
  vMults(1) = vMults(2) = 2;
  Handle(Geom_BSplineSurface) channel =
      new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, 1, 1);
  auto face = PrepareFace(BRepBuilderAPI_MakeFace(channel, 1e-7).Face());
  // (2, 50, 23) is √13 ≈ 3.61 from the left wall's top edge (0, 50, 20), far nearer than the floor
  // at 23, yet that edge point is no perpendicular foot; the floor's is, and the walls'
  // perpendiculars land above their top at z = 20.
  const auto foot = ProjectOnFace(*face, gp_Pnt(2.0, 50.0, 23.0));
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(PointNear(foot->point, gp_Pnt(2.0, 50.0, 0.0), kFreeFormTol));
  EXPECT_NEAR(foot->distance, 23.0, kFreeFormTol);
  // Only |Z| is checked, since the normal's sign follows the orientation the pole order gives the
  // surface.
  EXPECT_NEAR(std::abs(foot->normal.Z()), 1.0, kFreeFormTol);
}

TEST(ProjectOnSurface, ShellTakesTheNearestFace) {
  // Box corner at odd coordinates; the point lies over the top face, 0.75 above it.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-1.5, 2.25, 3.125), 10.0, 20.0, 30.0).Shell();
  auto surface = PrepareSurface(box);
  ASSERT_EQ(surface->faces.size(), 6u);
  // The top face is 0.75 away and the bottom 30.75, and the side faces' perpendiculars land above
  // their z range, so the top face gives the foot.
  const auto foot = ProjectOnSurface(*surface, gp_Pnt(2.0, 9.0, 33.875));
  ASSERT_TRUE(foot.has_value());
  EXPECT_TRUE(PointNear(foot->point, gp_Pnt(2.0, 9.0, 33.125), kAnalyticTol));
  EXPECT_NEAR(foot->distance, 0.75, kAnalyticTol);
  EXPECT_TRUE(DirNear(foot->normal, gp_Dir(0, 0, 1), kAnalyticTol));
}

}  // namespace
}  // namespace verolin::occt
