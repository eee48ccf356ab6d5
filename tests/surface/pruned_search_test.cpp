// The search with the geometry port's bounds leaves surfaces out, and gives what trying every
// surface in order gives: the same surface (ties, points lying on several surfaces, the 9999
// limit), foot point, direction, normal and distance, bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/nearest_foot.h"
#include "model/model_fixture.h"
#include "surface/find_nearest_surface.h"

namespace verolin::testing {
namespace {

struct Layout {
  const char* name;
  std::vector<SurfaceGeometry> surfaces;  // each gets its exact bound
  std::vector<Vec3> points;               // run unit
  const char* unit = "mm";
};

// Planes z = height.
std::vector<SurfaceGeometry> Heights(const std::vector<double>& heights) {
  std::vector<SurfaceGeometry> planes;
  for (const double h : heights) planes.push_back(Plane({0, 0, h}, {0, 0, 1}));
  return planes;
}

std::vector<Layout> Layouts() {
  std::vector<Layout> layouts;
  // Equal distances: the lowest number wins, also when a higher one is tried first.
  layouts.push_back({"ties", Heights({3, -1, 1, 2, -1, 1, 5}), {{0, 0, 0}, {0, 0, 0.5}}});
  // Points on several surfaces (closer than 0.001): the last of them wins, and surfaces just
  // beyond the coincidence limit must still be tried.
  layouts.push_back({"coincident",
                     Heights({0.0009, 4, -0.0004, 0.0011, 0.0002, -0.002, 7, 0.0005, 0.0019}),
                     {{0, 0, 0}, {0, 0, 0.0003}, {0, 0, -0.0015}}});
  // Nothing nearer than 9999: no surface; just nearer: taken.
  layouts.push_back({"sentinel",
                     {(Plane({0, 0, 9999}, {0, 0, 1})), (Plane({0, 0, -9999.5}, {0, 0, 1})),
                      (Plane({0, 0, 9998.75}, {0, 0, 1}))},
                     {{0, 0, 0}, {0, 0, -0.25}, {0, 0, -1}}});
  // Surfaces without a foot, spheres and planes mixed, the nearest tried late in number order.
  layouts.push_back({"mixed",
                     {Unreachable(), Sphere({10, 0, 0}, 4), Plane({0, 0, 6}, {0, 0, 1}),
                      Sphere({-3, 0, 0}, 1), Plane({0, 2, 0}, {0, 1, 0}), Sphere({0, 0, 0}, 2)},
                     {{0, 0, 0.5}, {4, 0, 0}, {-3, 0, 1}, {0, 1, 0}, {6, 0, 0}}});
  // Inch: bounds come in millimetres, distances are compared in inch.
  layouts.push_back({"inch",
                     Heights({25.4, -25.4, 50.8, 25.4 + 0.0127, 0.0254 * 0.5, 0.0254 * 0.5}),
                     {{0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
                     "inch"});
  // Many planes at heights that repeat and lie within the coincidence limit of each other.
  std::vector<double> many;
  std::uint32_t state = 7;
  for (int i = 0; i < 60; ++i) {
    state = state * 1664525u + 1013904223u;
    many.push_back(static_cast<double>(state >> 24) * 0.0005 - 0.03);  // steps of 0.0005
  }
  layouts.push_back({"many", Heights(many), {{0, 0, 0}, {0, 0, 0.01}, {0, 0, -0.02}, {0, 0, 1}}});
  return layouts;
}

struct Outcome {
  NearestSurface nearest;
  int footCalls = 0;     // surfaces asked
  int elementsMade = 0;  // elements the search left or made in the model
};

Outcome Search(const Layout& layout, const Vec3& p, bool pruned) {
  FakeRun run;
  run.cad.unitName = std::string(layout.unit) == "inch" ? "Inch" : "Millimeter";
  std::vector<ReferenceSurface> surfaces;
  int number = 0;
  for (const SurfaceGeometry& g : layout.surfaces) {
    const std::string name = "Surface." + std::to_string(++number);
    surfaces.push_back({name, run.cad.AddSurface(name, g)});
    run.cad.SetFootDistanceBound(surfaces.back().element, ExactBound(g));
  }
  run.Open();
  const std::size_t elementsBefore = run.cad.AllElements().size();
  Outcome out;
  out.nearest =
      findNearestSurface(run.cad, p, surfaces, run.ctx.unitFlag, {}, pruned ? &run.cad : nullptr);
  out.footCalls = run.cad.failer.CountOf("FootSurfaceReference");
  out.elementsMade = static_cast<int>(run.cad.AllElements().size() - elementsBefore);
  return out;
}

void ExpectSame(const Vec3& a, const Vec3& b) {
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.Z, b.Z);
}

TEST(PrunedSearch, GivesWhatTryingEverySurfaceGives) {
  int left = 0, all = 0;
  for (const Layout& layout : Layouts()) {
    for (const Vec3& p : layout.points) {
      SCOPED_TRACE(std::string(layout.name) + " at z " + std::to_string(p.Z));
      const Outcome every = Search(layout, p, false);
      const Outcome pruned = Search(layout, p, true);
      EXPECT_EQ(every.footCalls, static_cast<int>(layout.surfaces.size()));
      EXPECT_EQ(pruned.nearest.minSurId, every.nearest.minSurId);
      EXPECT_EQ(pruned.nearest.minSurName, every.nearest.minSurName);
      EXPECT_EQ(pruned.nearest.minDist, every.nearest.minDist);
      ExpectSame(pruned.nearest.zahyouSvMin, every.nearest.zahyouSvMin);
      ASSERT_EQ(pruned.nearest.footDir.has_value(), every.nearest.footDir.has_value());
      if (every.nearest.footDir) ExpectSame(*pruned.nearest.footDir, *every.nearest.footDir);
      ASSERT_EQ(pruned.nearest.normal.has_value(), every.nearest.normal.has_value());
      if (every.nearest.normal) ExpectSame(*pruned.nearest.normal, *every.nearest.normal);
      left += every.footCalls - pruned.footCalls;
      all += every.footCalls;
    }
  }
  // The bounds did leave surfaces out.
  EXPECT_GT(left, all / 3);
}

// The search makes no element of the model: each foot is one question to the geometry port,
// asked once for every surface tried.
TEST(PrunedSearch, EachSurfaceTriedIsOneQuestionAndNothingIsMade) {
  for (const Layout& layout : Layouts()) {
    for (const Vec3& p : layout.points) {
      for (const bool pruned : {false, true}) {
        SCOPED_TRACE(std::string(layout.name) + " at z " + std::to_string(p.Z) +
                     (pruned ? " pruned" : ""));
        const Outcome o = Search(layout, p, pruned);
        EXPECT_EQ(o.elementsMade, 0);
        EXPECT_GE(o.footCalls, 1);
        EXPECT_LE(o.footCalls, static_cast<int>(layout.surfaces.size()));
      }
    }
  }
}

TEST(PrunedSearch, TheRulesHoldWhateverOrderTheSurfacesAreTriedIn) {
  const std::vector<Layout> layouts = Layouts();
  // Ties: planes 2 and 5 (z = -1) and 3 and 6 (z = 1) are 1 away; the first of them wins.
  EXPECT_EQ(Search(layouts[0], {0, 0, 0}, true).nearest.minSurId, 2);
  // On surfaces 1, 3, 5 and 8 at once: the last of them wins.
  const Outcome onSeveral = Search(layouts[1], {0, 0, 0}, true);
  EXPECT_EQ(onSeveral.nearest.minSurId, 8);
  EXPECT_FALSE(onSeveral.nearest.footDir.has_value());
  // 9999 away is never taken; 9998.75 is.
  EXPECT_EQ(Search(layouts[2], {0, 0, 0}, true).nearest.minSurId, 3);
  const Outcome none = Search(layouts[2], {0, 0, -0.25}, true);  // 9999.25, 9999.25, 9999
  EXPECT_EQ(none.nearest.minSurId, 0);
  EXPECT_EQ(none.nearest.minDist, kSurfaceSentinel);
}

TEST(PrunedSearch, WithoutBoundsEverySurfaceIsTriedInOrder) {
  FakeRun run;
  std::vector<ReferenceSurface> surfaces;
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "Surface." + std::to_string(i);
    surfaces.push_back({name, run.cad.AddSurface(name, Plane({0, 0, 1.0 * i}, {0, 0, 1}))});
  }
  run.Open();
  std::vector<std::string> failedOrder;
  run.cad.failer.FailOn("FootProjection", 3);
  const NearestSurface n = findNearestSurface(
      run.cad, {0, 0, 0}, surfaces, run.ctx.unitFlag,
      [&](const SurfaceProjection& failed) { failedOrder.push_back(failed.errorDescription); },
      &run.cad);
  EXPECT_EQ(run.cad.failer.CountOf("FootProjection"), 4);
  EXPECT_EQ(n.minSurId, 1);
  EXPECT_EQ(failedOrder.size(), 1u);
}

}  // namespace
}  // namespace verolin::testing
