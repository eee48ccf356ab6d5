/*
 * Tests findNearestSurface on a fake model. Search adds named surfaces, opens the run in
 * millimetres or inches, and asks for the surface nearest a point, passing the surfaces in order
 * with an optional callback for surfaces that yield no foot point. The cases fix the choice rules:
 * the strictly nearest surface wins and ties keep the first. A point within 0.001 of surfaces
 * takes the last of them, and 9999 or beyond gives the sentinel. Failing stages are reported in
 * surface order without stopping the search.
 */
#include "surface/find_nearest_surface.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/fake_surfaces.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

struct NamedSurface {
  std::string name;
  SurfaceGeometry geometry;
};

// A model holding the given surfaces, opened; each point is searched in the run unit.
struct Search {
  explicit Search(const std::vector<NamedSurface>& given, const std::string& unit = "mm") {
    // Any unit other than "inch" gives a model in millimetres.
    run.cad.unitName = unit == "inch" ? "Inch" : "Millimeter";
    for (const NamedSurface& s : given) {
      surfaces.push_back({s.name, run.cad.AddSurface(s.name, s.geometry)});
    }
    run.Open();
  }
  NearestSurface Find(const Vec3& p, const ProjectionFailureFn& onFailure = {}) {
    return findNearestSurface(run.cad, p, surfaces, run.ctx.unitFlag, onFailure);
  }
  FakeRun run;
  std::vector<ReferenceSurface> surfaces;
};

TEST(FindNearestSurface, SphereGivesItsRadialFootPoint) {
  Search search({{"Surface.1", Sphere({0, 0, 0}, 10)}});
  // The foot lies on the ray to the point at radius 10, so it is 10/13 of (3, 4, 12). The distance
  // is 13 - 10 = 3, and footDir is the point minus its foot, made unit length.
  const NearestSurface n = search.Find({3, 4, 12});  // |p| = 13
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_EQ(n.minSurName, "Surface.1");
  // Sphere arithmetic on values of order 10: rounding below 1e-13.
  EXPECT_NEAR(n.minDist, 3.0, 1e-13);
  EXPECT_TRUE(Vec3Near(n.zahyouSvMin, {30.0 / 13, 40.0 / 13, 120.0 / 13}, 1e-13));
  ASSERT_TRUE(n.footDir.has_value());
  EXPECT_TRUE(Vec3Near(*n.footDir, {3.0 / 13, 4.0 / 13, 12.0 / 13}, 1e-13));
}

TEST(FindNearestSurface, TheStrictlyNearestPlaneWins) {
  Search search({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})},
                 {"Surface.2", Plane({5, 0, 0}, {1, 0, 0})},
                 {"Surface.3", Plane({0, -3, 0}, {0, 1, 0})}});
  // The foot on Surface.2 at x = 5 gives footDir (-1, 0, 0), pointing from the foot toward the
  // point.
  const NearestSurface n = search.Find({4, 2, 3.5});  // 3.5, 1, 5
  EXPECT_EQ(n.minSurId, 2);
  EXPECT_EQ(n.minSurName, "Surface.2");
  EXPECT_EQ(n.minDist, 1.0);
  EXPECT_TRUE(Vec3Near(n.zahyouSvMin, {5, 2, 3.5}, 0.0));
  ASSERT_TRUE(n.footDir.has_value());
  EXPECT_TRUE(Vec3Near(*n.footDir, {-1, 0, 0}, 0.0));
  // The face's own normal comes with the foot, whichever side the point lies on.
  ASSERT_TRUE(n.normal.has_value());
  EXPECT_TRUE(Vec3Near(*n.normal, {1, 0, 0}, 0.0));
}

TEST(FindNearestSurface, AmongEqualDistancesTheFirstWins) {
  Search search({{"Surface.A", Plane({0, 0, 3}, {0, 0, 1})},
                 {"Surface.B", Plane({0, 0, 1}, {0, 0, 1})},
                 {"Surface.C", Plane({0, 0, -1}, {0, 0, 1})}});
  // B and C both lie 1 away; B, met first, stays because a later surface must be strictly nearer.
  const NearestSurface n = search.Find({0, 0, 0});  // 3, 1, 1
  EXPECT_EQ(n.minSurId, 2);
  EXPECT_EQ(n.minDist, 1.0);
}

TEST(FindNearestSurface, APointOnASurfaceTakesItUnconditionally) {
  Search search({{"Surface.1", Plane({0, 0, -0.2}, {0, 0, 1})},
                 {"Surface.2", Plane({0, 0, 5}, {0, 0, 1})},
                 {"Surface.3", Plane({0, 0, 0.0004}, {0, 0, 1})}});
  const NearestSurface n = search.Find({1, 2, 0});
  EXPECT_EQ(n.minSurId, 3);
  EXPECT_EQ(n.minSurName, "Surface.3");
  EXPECT_NEAR(n.minDist, 0.0004, 1e-18);
  EXPECT_TRUE(Vec3Near(n.zahyouSvMin, {1, 2, 0.0004}, 0.0));
  // No direction exists between coinciding points; surface 1's is not carried over.
  EXPECT_FALSE(n.footDir.has_value());
}

// Surfaces 2 and 4 both lie within the 0.001 limit, and the later one wins although 0.0005 is
// farther than 0.0003.
TEST(FindNearestSurface, AmongSeveralSurfacesThePointLiesOnTheLastWins) {
  Search search({{"Surface.1", Plane({0, 0, 0.5}, {0, 0, 1})},
                 {"Surface.2", Plane({0, 0, 0.0003}, {0, 0, 1})},
                 {"Surface.3", Plane({0, 0, 0.002}, {0, 0, 1})},
                 {"Surface.4", Plane({0, 0, -0.0005}, {0, 0, 1})}});
  const NearestSurface n = search.Find({0, 0, 0});
  EXPECT_EQ(n.minSurId, 4);  // farther than surface 2, but also within the limit
  EXPECT_NEAR(n.minDist, 0.0005, 1e-18);
  EXPECT_FALSE(n.footDir.has_value());
}

TEST(FindNearestSurface, TheCoincidenceLimitIsStrict) {
  struct Case {
    double secondAt;  // distance of the second plane from the point
    int winner;
  };
  // The first plane lies within the limit; the second takes over only when it does too.
  for (const Case& c : {Case{0.001, 1}, Case{0.0009, 2}}) {
    SCOPED_TRACE(c.secondAt);
    Search search({{"Surface.1", Plane({0, 0, 0.0005}, {0, 0, 1})},
                   {"Surface.2", Plane({0, 0, -c.secondAt}, {0, 0, 1})}});
    EXPECT_EQ(search.Find({0, 0, 0}).minSurId, c.winner);
  }
}

TEST(FindNearestSurface, UnreachableSurfacesAreSkippedWithoutTrace) {
  Search search({{"Surface.1", Unreachable()},
                 {"Surface.2", Plane({0, 0, 2}, {0, 0, 1})},
                 {"Surface.3", Unreachable()}});
  const NearestSurface n = search.Find({0, 0, 0});
  EXPECT_EQ(n.minSurId, 2);
  EXPECT_EQ(n.minDist, 2.0);
  // The search makes nothing in the model.
  EXPECT_EQ(search.run.cad.AllElements().size(), 3U);
}

TEST(FindNearestSurface, NoSurfaceGivesTheSentinel) {
  struct Case {
    const char* name;
    std::vector<NamedSurface> surfaces;
  };
  const Case cases[] = {
      {"every projection fails", {{"Surface.1", Unreachable()}, {"Surface.2", Unreachable()}}},
      {"10000 away", {{"Surface.1", Plane({0, 0, 10000}, {0, 0, 1})}}},
      {"exactly 9999 away", {{"Surface.1", Plane({0, 0, 9999}, {0, 0, 1})}}},
      {"no surfaces", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search search(c.surfaces);
    // Id 0, distance 9999 and an empty name mean no surface. A plane exactly 9999 away does not
    // count while one 9998.5 away does, so a result must be under 9999.
    const NearestSurface n = search.Find({0, 0, 0});
    EXPECT_EQ(n.minSurId, 0);
    EXPECT_EQ(n.minDist, 9999.0);
    EXPECT_EQ(n.minSurName, "");
  }
  Search justInside({{"Surface.1", Plane({0, 0, 9998.5}, {0, 0, 1})}});
  EXPECT_EQ(justInside.Find({0, 0, 0}).minSurId, 1);
}

TEST(FindNearestSurface, InchFootPointsAreComparedInInch) {
  // The planes lie 2 and 4 inches up, and the point at z = 3 is 1 inch from each. The tie keeps
  // Surface.1, with the foot and distance in inches.
  Search search({{"Surface.1", Plane({0, 0, 50.8}, {0, 0, 1})},
                 {"Surface.2", Plane({0, 0, 101.6}, {0, 0, 1})}},
                "inch");
  const NearestSurface n = search.Find({1, 0, 3});  // placed at (25.4, 0, 76.2) mm
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_TRUE(Vec3Near(n.zahyouSvMin, {1, 0, 2}, 0.0));
  EXPECT_EQ(n.minDist, 1.0);
}

TEST(FindNearestSurface, ASurfaceWithoutItsDatumPointTakesNoPart) {
  Search search(
      {{"Surface.1", Plane({0, 0, 1}, {0, 0, 1})}, {"Surface.2", Plane({0, 0, 0.5}, {0, 0, 1})}});
  // Failing the datum point of Surface.2 drops the nearer plane at 0.5, so Surface.1 at 1 wins;
  // failing every datum point leaves no surface.
  search.run.cad.failer.FailOn("FootDatumPoint", 2);
  const NearestSurface n = search.Find({0, 0, 0});
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_EQ(n.minDist, 1.0);
  search.run.cad.failer.Clear();
  search.run.cad.failer.FailOn("FootDatumPoint");
  EXPECT_EQ(search.Find({0, 0, 0}).minSurId, 0);
}

TEST(FindNearestSurface, AFootWithoutItsNormalStillCounts) {
  Search search({{"Surface.1", Plane({0, 0, 1}, {0, 0, 1})}});
  // Without the normal, the foot and its distance still stand; only the normal stays empty.
  search.run.cad.failer.FailOn("FootNormalRead");
  const NearestSurface n = search.Find({0, 0, 0});
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_EQ(n.minDist, 1.0);
  EXPECT_FALSE(n.normal.has_value());
}

// Each stage of finding a foot that fails leaves that surface out and is told with its stage
// and error, in surface order; the other surfaces are measured as usual.
TEST(FindNearestSurface, AFailingStageIsToldWithItsStageAndError) {
  using S = ProjectionStage;
  struct Case {
    const char* failing;
    S stage;
  };
  const Case cases[] = {
      {"FootSurfaceReference", S::surfaceReference},
      {"FootProjection", S::createProjection},
      {"FootProjectionOptions", S::optionsOrAppend},
      {"FootProjectionUpdate", S::updateProjection},
      {"FootPartUpdate", S::updatePart},
      {"FootDatumPoint", S::datumPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    Search search({{"Surface.1", Plane({0, 0, 3}, {0, 0, 1})},
                   {"Surface.2", Plane({0, 0, 1}, {0, 0, 1})},
                   {"Surface.3", Plane({0, 0, 2}, {0, 0, 1})}});
    // The failure drops Surface.2 at 1, so Surface.3 at 2 wins and exactly one failure is
    // reported, with no foot.
    search.run.cad.failer.FailOn(c.failing, 2);
    std::vector<SurfaceProjection> failed;
    const NearestSurface n =
        search.Find({0, 0, 0}, [&](const SurfaceProjection& f) { failed.push_back(f); });
    EXPECT_EQ(n.minSurId, 3);
    EXPECT_EQ(n.minDist, 2.0);
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_EQ(failed[0].failedAt, c.stage);
    EXPECT_EQ(failed[0].errorDescription, std::string(c.failing) + " failed");
    EXPECT_EQ(failed[0].errorCode, -2147467259L);
    EXPECT_FALSE(failed[0].foot.has_value());
  }
}

TEST(FindNearestSurface, SurfacesWithoutAFootAreToldInSurfaceOrder) {
  Search search({{"Surface.1", Unreachable()},
                 {"Surface.2", Plane({0, 0, 2}, {0, 0, 1})},
                 {"Surface.3", Sphere({0, 0, 0}, 1)}});
  // Surface.404 is not in the model, so its reference fails; it is appended last to check the
  // report order.
  search.surfaces.push_back(SurfacesNamed(search.run.cad, {"Surface.404"}).front());
  std::vector<SurfaceProjection> failed;
  const NearestSurface n =
      search.Find({0, 0, 0}, [&](const SurfaceProjection& f) { failed.push_back(f); });
  EXPECT_EQ(n.minSurId, 2);
  ASSERT_EQ(failed.size(), 3U);
  EXPECT_EQ(failed[0].failedAt, ProjectionStage::updateProjection);
  EXPECT_EQ(failed[0].errorDescription, "projection: no solution");
  EXPECT_EQ(failed[1].failedAt, ProjectionStage::updateProjection);  // the sphere's centre
  EXPECT_EQ(failed[2].failedAt, ProjectionStage::surfaceReference);
  EXPECT_EQ(failed[2].errorDescription, "unknown element");
}

TEST(FindNearestSurface, EverySurfaceIsAskedOnceForEveryPoint) {
  Search search({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})},
                 {"Surface.2", Sphere({0, 0, 0}, 1)},
                 {"Surface.3", Plane({0, 0, 2}, {0, 0, 1})}});
  // The point is already within the limit of Surface.1, yet surfaces 2 and 3 are still each asked
  // once and no element is left behind.
  search.Find({0, 0, 0.0001});  // lies on surface 1 already
  EXPECT_EQ(search.run.cad.failer.CountOf("FootSurfaceReference"), 3);
  EXPECT_EQ(search.run.cad.failer.CountOf("FootDatumPoint"), 3);
  EXPECT_EQ(search.run.cad.AllElements().size(), 3U);
}

}  // namespace
}  // namespace verolin::testing
