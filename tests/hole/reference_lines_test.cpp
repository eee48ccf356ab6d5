#include "hole/reference_lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace verolin {
namespace {

const Line3 kZAxis{{0, 0, 1}, {0, 0, 0}};

TEST(ReferenceLines, DistanceFromALine) {
  struct Case {
    Line3 line;
    Vec3 q;
    double expected;
  } cases[] = {
      {kZAxis, {3, 4, 17}, 5.0},                   // perpendicular 3-4-5
      {kZAxis, {0, 0, -8}, 0.0},                   // on the line
      {{{1, 0, 0}, {0, 2, 0}}, {-40, 2, 0}, 0.0},  // beyond its origin
      {{{0.6, 0.8, 0}, {1, 1, 1}}, {1 + 0.8 * 2, 1 - 0.6 * 2, 4}, std::sqrt(4.0 + 9.0)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(distPtLine(c.line, c.q), c.expected, 1e-12);
  }
}

TEST(ReferenceLines, InchLineOriginIsDividedDirectionKept) {
  const Line3 l = lineInRunUnit(ReferenceLine{"Line.1", {254, 0, 0}, {0, 0, 1}, {}}, 25.4);
  EXPECT_DOUBLE_EQ(l.point.X, 10.0);
  EXPECT_EQ(l.point.Y, 0.0);
  EXPECT_EQ(l.direction, (Vec3{0, 0, 1}));
}

// Lines 2 and 5 both pass 1.0 from the point; line 4 could not be read.
TEST(ReferenceLines, NearestIsStrictlyCloserLowerNumberAmongEquals) {
  const std::vector<std::optional<Line3>> lines = {
      Line3{{0, 0, 1}, {5, 0, 0}}, Line3{{0, 0, 1}, {1, 0, 0}},
      Line3{{0, 0, 1}, {0, 3, 0}}, std::nullopt,
      Line3{{0, 0, 1}, {0, 1, 0}},
  };
  const NearestLine n = nearestLineSearch({0, 0, 7}, lines);
  EXPECT_EQ(n.minLineId, 2);
  EXPECT_DOUBLE_EQ(n.dist, 1.0);
  EXPECT_EQ(n.line.point, (Vec3{1, 0, 0}));
  EXPECT_DOUBLE_EQ(nearestLineDist({0, 0, 7}, {*lines[0], *lines[1], *lines[2], *lines[4]}), 1.0);
}

// Line 2's square is one step below line 1's, but both have the same root: the distances are
// equal and the lower number wins.
TEST(ReferenceLines, EqualRootsOfDifferentSquaresKeepTheLowerNumber) {
  const std::vector<std::optional<Line3>> lines = {
      Line3{{0, 0, 1}, {0.836, 2.619, 0}}, Line3{{0, 0, 1}, {2.409, 1.3246795838994425, 0}}};
  const Vec3 q{0, 0, 0};
  ASSERT_LT(squaredDistPtLine(*lines[1], q), squaredDistPtLine(*lines[0], q));
  ASSERT_EQ(distPtLine(*lines[1], q), distPtLine(*lines[0], q));
  EXPECT_EQ(nearestLineSearch(q, lines).minLineId, 1);
  // The same in every lane of a batch of points, and in the one left over.
  for (const NearestLineNumber& n : nearestLineSearch(std::vector<Vec3>(5, q), lineTable(lines))) {
    EXPECT_EQ(n.minLineId, 1);
  }
}

// Forty lines along Z, most of them 100 mm or more away; lines 21 and 36 come near, line 3
// could not be read. The search runs over more than one block of lines.
TEST(ReferenceLines, NearestAmongManyLines) {
  struct Case {
    const char* name;
    Vec3 line36;
    int expectedId;
    double expectedDist;
  } cases[] = {
      {"equal: the lower number", {-2.5, 0, 0}, 21, 2.5},
      {"the later line nearer", {-2.4, 0, 0}, 36, 2.4},
      {"the earlier line nearer", {-2.6, 0, 0}, 21, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::optional<Line3>> lines;
    for (int i = 0; i < 40; ++i) lines.push_back(Line3{{0, 0, 1}, {100.0 + i, 0, 0}});
    lines[2] = std::nullopt;
    lines[20] = Line3{{0, 0, 1}, {0, 2.5, 0}};
    lines[35] = Line3{{0, 0, 1}, c.line36};
    const NearestLine n = nearestLineSearch({0, 0, 4}, lines);
    EXPECT_EQ(n.minLineId, c.expectedId);
    EXPECT_EQ(n.dist, c.expectedDist);
    EXPECT_EQ(n.line.point, lines[static_cast<std::size_t>(c.expectedId - 1)]->point);
  }
}

// Five points searched together (one block of four and one alone): each gets its own answer.
TEST(ReferenceLines, ManyPointsAtOnce) {
  const LineTable table = lineTable({Line3{{0, 0, 1}, {1, 0, 0}}, Line3{{0, 0, 1}, {-1, 0, 0}},
                                     std::nullopt, Line3{{0, 0, 1}, {0, 3, 0}}});
  struct Case {
    Vec3 q;
    int expectedId;
    double expectedDist;
  } cases[] = {
      {{0, 0, 5}, 1, 1.0},         // as near to lines 1 and 2: the lower number
      {{1.5, 0, 0}, 1, 0.5},       //
      {{-1.25, 0, 7}, 2, 0.25},    //
      {{0, 3, -2}, 4, 0.0},        // on line 4; line 3 could not be read
      {{0, 30000, 0}, 0, 9999.0},  // farther than the sentinel from every line
  };
  std::vector<Vec3> points;
  for (const Case& c : cases) points.push_back(c.q);
  const std::vector<NearestLineNumber> found = nearestLineSearch(points, table);
  ASSERT_EQ(found.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(found[i].minLineId, cases[i].expectedId);
    EXPECT_EQ(found[i].dist, cases[i].expectedDist);
  }
  EXPECT_TRUE(nearestLineSearch(std::vector<Vec3>{}, table).empty());
}

TEST(ReferenceLines, NothingNearerThanTheSentinelIsNoLine) {
  const std::vector<std::optional<Line3>> lines = {Line3{{0, 0, 1}, {9999, 0, 0}},
                                                   Line3{{0, 0, 1}, {0, 20000, 0}}};
  const NearestLine n = nearestLineSearch({0, 0, 0}, lines);
  EXPECT_EQ(n.minLineId, 0);
  EXPECT_EQ(n.dist, lineSentinel);
  EXPECT_EQ(nearestLineDist({0, 0, 0}, {*lines[0], *lines[1]}), lineSentinel);
  EXPECT_EQ(nearestLineSearch({0, 0, 0}, {std::nullopt}).minLineId, 0);
  EXPECT_EQ(nearestLineDist({0, 0, 0}, {}), lineSentinel);
}

}  // namespace
}  // namespace verolin
