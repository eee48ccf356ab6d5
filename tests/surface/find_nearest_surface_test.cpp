#include "surface/find_nearest_surface.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

struct NamedSurface {
  std::string name;
  SurfaceGeometry geometry;
};

// A model holding the given surfaces, opened, with the point placed at p (millimetres).
struct Search {
  explicit Search(const std::vector<NamedSurface>& given, const std::string& unit = "mm") {
    run.cad.unitName = unit == "inch" ? "Inch" : "Millimeter";
    for (const NamedSurface& s : given) {
      surfaces.push_back({s.name, run.cad.AddSurface(s.name, s.geometry)});
    }
    run.Open();
  }
  NearestSurface Find(const Vec3& p) {
    const double s = run.ctx.unitScale;
    const ReferenceHandle ref = PlacePoint(run, {p.X * s, p.Y * s, p.Z * s});
    return findNearestSurface(run.cad, run.ctx.model, ref, p, surfaces, run.ctx.unitFlag);
  }
  FakeRun run;
  std::vector<ReferenceSurface> surfaces;
};

TEST(FindNearestSurface, SphereGivesItsRadialFootPoint) {
  Search search({{"Surface.1", Sphere({0, 0, 0}, 10)}});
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
  // Only the surfaces and the placed point stay.
  EXPECT_EQ(search.run.cad.SetContents().size(), 4U);
  EXPECT_TRUE(search.run.cad.InSet(FakeKind::Projection).empty());
  EXPECT_TRUE(search.run.cad.InSet(FakeKind::DatumPoint).empty());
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
    const NearestSurface n = search.Find({0, 0, 0});
    EXPECT_EQ(n.minSurId, 0);
    EXPECT_EQ(n.minDist, 9999.0);
    EXPECT_EQ(n.minSurName, "");
  }
  Search justInside({{"Surface.1", Plane({0, 0, 9998.5}, {0, 0, 1})}});
  EXPECT_EQ(justInside.Find({0, 0, 0}).minSurId, 1);
}

TEST(FindNearestSurface, InchFootPointsAreComparedInInch) {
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
  search.run.cad.failer.FailOn("CreateDatumPoint", 2);
  const NearestSurface n = search.Find({0, 0, 0});
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_EQ(n.minDist, 1.0);
  search.run.cad.failer.Clear();
  search.run.cad.failer.FailOn("GetCoordinates");
  EXPECT_EQ(search.Find({0, 0, 0}).minSurId, 0);
}

TEST(FindNearestSurface, EverySurfaceIsTriedAndCleanedUpForEveryPoint) {
  Search search({{"Surface.1", Plane({0, 0, 0}, {0, 0, 1})},
                 {"Surface.2", Sphere({0, 0, 0}, 1)},
                 {"Surface.3", Plane({0, 0, 2}, {0, 0, 1})}});
  search.Find({0, 0, 0.0001});  // lies on surface 1 already
  EXPECT_EQ(search.run.cad.failer.CountOf("CreateProjection"), 3);
  EXPECT_EQ(search.run.cad.failer.CountOf("CreateDatumPoint"), 3);
  EXPECT_EQ(search.run.cad.failer.CountOf("UpdatePart"), 9);
  for (const FakeElement* e : search.run.cad.AllElements()) {
    if (e->kind == FakeKind::Projection || e->kind == FakeKind::DatumPoint) {
      EXPECT_TRUE(e->deleted);
    }
  }
}

}  // namespace
}  // namespace verolin::testing
