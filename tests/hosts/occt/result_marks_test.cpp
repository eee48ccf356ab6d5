// The model engine's marks port: what each mark leaves in the element table, the names it takes
// (the help elements of the call sequences it replaces keep theirs used) and what it reports.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/occt_cad_host.h"
#include "support/vec3_matchers.h"
#include "test_shapes.h"

namespace verolin::occt {
namespace {
using testing::LineEdge;
using testing::Vertex;
using verolin::testing::Vec3Near;

// Converts engine coordinate triples to Vec3 for Vec3Near.
Vec3 ToVec3(const gp_XYZ& v) {
  return Vec3{v.X(), v.Y(), v.Z()};
}

class ResultMarksTest : public ::testing::Test {
 protected:
  // Loads three shapes, which Marks skips. WhatALineLeavesWhenPartsOfItCannotBeMade calls this
  // again to start each case on a new document in the same host. The second Describe is only for
  // the annotation set and view.
  void SetUp() override {
    // The plane z = 2 over x, y in [0, 50], normal +Z.
    std::vector<ModelShape> shapes = {
        {"Surface.1", Plane(), true, std::nullopt},
        {"Line.1", LineEdge(gp_Pnt(1, 1, 0), gp_Pnt(1, 1, 10)), true, std::nullopt},
        {"Point.1", Vertex(gp_Pnt(0, 0, 0)), true, std::nullopt},
    };
    doc = host.AdoptModel(MakeModelWithSet("Part1", "Verolin", shapes));
    part = host.Describe(doc, false, false).part;
    set = host.FindGeometricSet(part, "Verolin");
    surface = host.ShapeAt(host.GetShapes(set), "Surface.1");
    const OpenedModel shown = host.Describe(doc, /*shown=*/true, /*faces=*/false);
    annotationSet = shown.annotationSet;
    view = shown.annotationView;
  }

  static TopoDS_Face Plane() {
    testing::PlaneFixture p;
    // The frame puts the plane at z = 2, with normal +Z and first axis +X.
    p.frame = gp_Ax3(gp_Pnt(0, 0, 2), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    p.u0 = 0;
    p.u1 = 50;
    p.v0 = 0;
    p.v1 = 50;
    return p.Face();
  }

  // The document's live model, so tests can read its element table and name counters directly.
  Model& model() { return host.ModelOf(doc); }
  // The set's children made after the loaded shapes, by name.
  std::vector<std::string> Marks() {
    // The set's children after the first three, in the order the set keeps them, are the marks.
    std::vector<std::string> names;
    const ElementRecord& s = host.RecordOf(ElementHandle{set.id});
    for (std::size_t i = 3; i < s.children.size(); ++i) {
      names.push_back(model().elements.at(s.children[i]).name);
    }
    return names;
  }
  const ElementRecord& Named(const std::string& name) {
    // Looks a record up by name in the document's element table.
    return model().elements.at(FindElementByName(model(), name));
  }

  DeviationLineMark Line(const Vec3& foot, const Vec3& end) {
    // Builds a line from foot to end against Surface.1, with colour (60, 255, 130) and width 2,
    // which the tests check on the records.
    DeviationLineMark line;
    line.footMm = foot;
    line.endMm = end;
    line.surface = surface;
    line.colour = verolin::Rgb{60, 255, 130};
    line.width = 2;
    return line;
  }

  OcctCadHost host{"Millimeter"};
  DocumentHandle doc;
  PartHandle part;
  GeometricSetHandle set;
  ElementHandle surface;
  AnnotationSetHandle annotationSet;
  ViewHandle view;
};

TEST_F(ResultMarksTest, AResultPointIsAPointOfTheSetStyledByItsJudgement) {
  const PlacedResultPoint placed = host.PlaceResultPoint(set, {10, 20, 2.5});
  ASSERT_TRUE(placed.outcome.made);
  EXPECT_TRUE(placed.outcome.failures.empty());
  const MarkOutcome styled = host.StyleResultPoint(placed.point, {verolin::Rgb{50, 255, 255}, 5});
  EXPECT_TRUE(styled.failures.empty());
  // The point takes Point.2, the first number after the loaded Point.1.
  EXPECT_EQ(Marks(), std::vector<std::string>{"Point.2"});
  const ElementRecord& p = host.RecordOf(placed.point);
  EXPECT_EQ(p.geometry.type, GeometryType::kPoint);
  EXPECT_TRUE(Vec3Near(ToVec3(p.geometry.point.XYZ()), {10, 20, 2.5}, 0.0));
  EXPECT_EQ(p.colour, (Rgb{50, 255, 255}));
  EXPECT_EQ(p.pointSymbol, 5);

  // A colour out of range leaves the colour alone and still gives the symbol.
  const MarkOutcome bad = host.StyleResultPoint(placed.point, {verolin::Rgb{256, 0, 0}, 1});
  ASSERT_EQ(bad.failures.size(), 1U);
  EXPECT_EQ(p.colour, (Rgb{50, 255, 255}));
  EXPECT_EQ(p.pointSymbol, 1);

  // 2e8 is out of range: the point is not made, the failure carries kErrorBadArgument, and the set
  // is unchanged.
  const PlacedResultPoint far = host.PlaceResultPoint(set, {2e8, 0, 0});
  EXPECT_FALSE(far.outcome.made);
  ASSERT_EQ(far.outcome.failures.size(), 1U);
  EXPECT_EQ(far.outcome.failures[0].code, kErrorBadArgument);
  EXPECT_EQ(Marks(), std::vector<std::string>{"Point.2"});
}

TEST_F(ResultMarksTest, ADeviationLineKeepsTheNamesOfItsHelpElementsUsed) {
  // Takes Point.2 before the line is drawn.
  host.PlaceResultPoint(set, {10, 20, 2.5});
  const DeviationLineOutcome drawn = host.DrawDeviationLine(set, Line({10, 20, 2}, {10, 20, 7}));
  EXPECT_TRUE(drawn.direction);
  EXPECT_TRUE(drawn.endPointMade);
  EXPECT_TRUE(drawn.lineMade);
  EXPECT_TRUE(drawn.failures.empty());
  // Point.3 was the foot point and Line.2 the line between the points, both gone.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Point.2", "Point.4", "Line.3"}));
  const ElementRecord& end = Named("Point.4");
  EXPECT_TRUE(Vec3Near(ToVec3(end.geometry.point.XYZ()), {10, 20, 7}, 0.0));
  // The end point gets symbol 7 and the line's colour without any StyleResultPoint call.
  EXPECT_EQ(end.pointSymbol, 7);
  EXPECT_EQ(end.colour, (Rgb{60, 255, 130}));
  const ElementRecord& line = Named("Line.3");
  EXPECT_EQ(line.kind, ElementKind::kDatumLine);
  EXPECT_TRUE(Vec3Near(ToVec3(line.geometry.point.XYZ()), {10, 20, 2}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(line.geometry.direction.XYZ()), {0, 0, 1}, 0.0));
  // Length 5 is the distance from z = 2 to z = 7.
  EXPECT_DOUBLE_EQ(line.geometry.length, 5.0);
  EXPECT_EQ(line.lineType, 1);
  EXPECT_EQ(line.lineWidth, 2);
  EXPECT_EQ(line.colour, (Rgb{60, 255, 130}));
  EXPECT_EQ(host.PlaceResultPoint(set, {1, 1, 1}).outcome.made, true);
  // The next point is Point.5, because the help elements' names stay used.
  EXPECT_EQ(Marks().back(), "Point.5");
}

TEST_F(ResultMarksTest, WithoutAnEndTheLineFollowsTheSurfaceNormal) {
  // Without an end, the line runs lengthMm along the normal of Surface.1, reversed here. From (10,
  // 20, 2) along (0, 0, -1) for 3 gives the end (10, 20, -1).
  DeviationLineMark line = Line({10, 20, 2}, {});
  line.endMm.reset();
  line.lengthMm = 3;
  line.reversed = true;
  const DeviationLineOutcome drawn = host.DrawDeviationLine(set, line);
  EXPECT_TRUE(drawn.direction);
  EXPECT_TRUE(drawn.lineMade);
  EXPECT_TRUE(Vec3Near(drawn.endMm, {10, 20, -1}, 0.0));
  // The normal line and its copy took Line.2 and Line.3, the line between the points Line.4.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Point.3", "Line.5"}));
  EXPECT_TRUE(Vec3Near(ToVec3(Named("Line.5").geometry.direction.XYZ()), {0, 0, -1}, 0.0));

  // Beyond the face there is no normal: nothing is drawn, the normal line's name stays used.
  line.footMm = {80, 20, 2};
  // x = 80 lies past the face's upper bound of 50.
  const DeviationLineOutcome none = host.DrawDeviationLine(set, line);
  EXPECT_FALSE(none.direction);
  EXPECT_FALSE(none.endPointMade);
  EXPECT_FALSE(none.failures.empty());
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Point.3", "Line.5"}));
  host.DrawDeviationLine(set, Line({10, 20, 2}, {10, 20, 4}));
  // Point.4 and Line.6 went to the failed attempt. The new foot point and the line between the
  // points take Point.5 and Line.7, leaving Point.6 and Line.8 as the marks.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"Point.3", "Line.5", "Point.6", "Line.8"}));
}

TEST_F(ResultMarksTest, WhatALineLeavesWhenPartsOfItCannotBeMade) {
  struct Case {
    const char* name;
    Vec3 end;
    int width;
    bool endPoint;
    bool line;
    std::size_t failures;
  };
  // 3e8 is out of range, so nothing is made. 0.0005 above the foot is below the engine's
  // resolution, so only the end point stays. Width 0 makes both but reports the width.
  const Case cases[] = {
      {"end out of range", {10, 20, 3e8}, 2, false, false, 1},
      {"end on the foot", {10, 20, 2.0005}, 2, true, false, 1},
      {"no width", {10, 20, 4}, 0, true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Adopts a new document into the same host and rebinds every handle, so each case counts names
    // from a fresh model. Point.2 and Line.2 go to the help elements, and Point.3 and Line.3 to
    // what stays.
    SetUp();
    DeviationLineMark line = Line({10, 20, 2}, c.end);
    line.width = c.width;
    const DeviationLineOutcome drawn = host.DrawDeviationLine(set, line);
    EXPECT_TRUE(drawn.direction);
    EXPECT_EQ(drawn.endPointMade, c.endPoint);
    EXPECT_EQ(drawn.lineMade, c.line);
    EXPECT_EQ(drawn.failures.size(), c.failures);
    // endMm reports the requested end in every case, even when nothing was drawn.
    EXPECT_TRUE(Vec3Near(drawn.endMm, c.end, 0.0));
    std::vector<std::string> expected;
    if (c.endPoint) expected.push_back("Point.3");
    if (c.line) expected.push_back("Line.3");
    EXPECT_EQ(Marks(), expected);
    if (c.line) {
      // The reported width leaves the line at width 0.
      EXPECT_EQ(Named("Line.3").lineWidth, 0);
    }
    if (c.endPoint) {
      EXPECT_EQ(Named("Point.3").pointSymbol, 7);
    }
  }
}

TEST_F(ResultMarksTest, ANoteSitsOnItsPointWithItsDetails) {
  const PlacedResultPoint placed = host.PlaceResultPoint(set, {10, 20, 2.5});
  NoteMark note{placed.point, "PT1", "MS UI Gothic", 3.5, false, verolin::Rgb{255, 0, 0}};
  const MarkOutcome made = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(made.made);
  EXPECT_TRUE(made.failures.empty());
  ASSERT_EQ(model().annotations.size(), 1U);
  const AnnotationRecord& a = model().annotations.begin()->second;
  EXPECT_EQ(a.text, "PT1");
  // The anchor is the point's position, and the text sits at its x and y.
  EXPECT_TRUE(Vec3Near(ToVec3(a.anchor.XYZ()), {10, 20, 2.5}, 0.0));
  EXPECT_EQ(a.textX, 10);
  EXPECT_EQ(a.textY, 20);
  EXPECT_EQ(a.leaders, 0);
  EXPECT_EQ(a.fontName, "MS UI Gothic");
  EXPECT_EQ(a.fontSize, 3.5);
  EXPECT_TRUE(a.inView);
  EXPECT_EQ(a.colour, (Rgb{255, 0, 0}));

  // A detail that cannot be given leaves the note made; a note off a point is not made.
  note.leader = true;
  note.font.clear();
  const MarkOutcome noFont = host.AddNote(annotationSet, view, note);
  EXPECT_TRUE(noFont.made);
  ASSERT_EQ(noFont.failures.size(), 1U);
  // The leader flag gives the record one leader.
  EXPECT_EQ(std::prev(model().annotations.end())->second.leaders, 1);
  note.anchor = surface;
  // A surface is not a point, so no note is made and the annotation count stays at 2.
  const MarkOutcome offPoint = host.AddNote(annotationSet, view, note);
  EXPECT_FALSE(offPoint.made);
  EXPECT_EQ(model().annotations.size(), 2U);
}

TEST_F(ResultMarksTest, AnAxisSystemKeepsItsOriginAsAPointAndBecomesCurrent) {
  AxisSystemMark axis;
  // The x axis (0, 2, 0) is not of unit length and is stored as given.
  axis.frameMm = AxisFrame{{0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {1.5, -2, 0.25}};
  const MarkOutcome made = host.AddAxisSystem(part, set, axis);
  EXPECT_TRUE(made.made);
  // The origin point takes Point.2 in the set.
  EXPECT_EQ(Marks(), std::vector<std::string>{"Point.2"});
  ASSERT_EQ(model().axisSystems.size(), 2U);
  const auto& [id, added] = *std::prev(model().axisSystems.end());
  // The model already holds one axis system, yet the new one is numbered 1.
  EXPECT_EQ(added.name, "Axis System.1");
  EXPECT_TRUE(added.current);
  EXPECT_FALSE(model().axisSystems.begin()->second.current);
  // The new axis system also becomes the model's in-work object.
  EXPECT_EQ(model().inWorkObject, id);
  // originType is 0 here, and 1 in the next test, where the origin comes as coordinates.
  EXPECT_EQ(added.originType, 0);
  EXPECT_EQ(model().elements.at(added.originPoint).name, "Point.2");
  EXPECT_TRUE(Vec3Near(ToVec3(added.origin), {1.5, -2, 0.25}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.xAxis), {0, 2, 0}, 0.0));  // as given

  axis.frameMm.axisVecY = {0, 0, 0};
  // A zero y axis is refused, and nothing is made.
  const MarkOutcome zero = host.AddAxisSystem(part, set, axis);
  EXPECT_FALSE(zero.made);
  ASSERT_EQ(zero.failures.size(), 1U);
  EXPECT_EQ(zero.failures[0].description, "An axis direction must not be zero");
}

// Without an origin point the axis system takes its origin and axes as coordinates: nothing is
// added to the set, and only the axis system's name is used up.
TEST_F(ResultMarksTest, AnAxisSystemWithoutAnOriginPointTakesItsOriginAsCoordinates) {
  // The element count and name counters are taken before the call, so the test can show that only
  // the axis-system counter moved.
  const std::size_t elements = model().elements.size();
  std::array<int, kNamePrefixCount> names = model().lastNumber;
  AxisSystemMark axis;
  axis.frameMm = AxisFrame{{0, 0.6, 0.8}, {-1, 0, 0}, {0, -0.8, 0.6}, {1.5, -2, 0.25}};
  axis.originPoint = false;
  const MarkOutcome outcome = host.AddAxisSystem(part, set, axis);
  EXPECT_TRUE(outcome.made);
  EXPECT_TRUE(outcome.failures.empty());

  EXPECT_TRUE(Marks().empty());
  EXPECT_EQ(model().elements.size(), elements);
  // Only the axis-system counter goes up, to 1.
  names[static_cast<int>(NamePrefix::kAxisSystem)] = 1;
  EXPECT_EQ(model().lastNumber, names);
  ASSERT_EQ(model().axisSystems.size(), 2U);
  EXPECT_FALSE(model().axisSystems.begin()->second.current);
  const auto& [id, added] = *std::prev(model().axisSystems.end());
  EXPECT_EQ(added.name, "Axis System.1");
  EXPECT_TRUE(added.current);
  EXPECT_EQ(model().inWorkObject, id);
  EXPECT_EQ(added.originType, 1);
  EXPECT_EQ(added.xAxisType, 1);
  EXPECT_EQ(added.yAxisType, 1);
  EXPECT_EQ(added.zAxisType, 1);
  // 0 means the axis system has no origin point element.
  EXPECT_EQ(added.originPoint, 0U);
  EXPECT_TRUE(Vec3Near(ToVec3(added.origin), {1.5, -2, 0.25}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.xAxis), {0, 0.6, 0.8}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.yAxis), {-1, 0, 0}, 0.0));
  EXPECT_TRUE(Vec3Near(ToVec3(added.zAxis), {0, -0.8, 0.6}, 0.0));

  // A zero axis fails where putting it did.
  axis.frameMm.axisVecZ = {0, 0, 0};
  // The set handle is empty here, and the zero axis is still reported with the same message.
  const MarkOutcome zero = host.AddAxisSystem(part, GeometricSetHandle{}, axis);
  EXPECT_FALSE(zero.made);
  ASSERT_EQ(zero.failures.size(), 1U);
  EXPECT_EQ(zero.failures[0].description, "An axis direction must not be zero");
}

TEST_F(ResultMarksTest, SaveAndCloseSayWhetherTheyWorked) {
  const std::filesystem::path folder = testing::FreshFolder("verolin_result_marks");
  // A .txt path is refused with kErrorUnsupportedFormat, while the .xbf path below is written.
  const MarkOutcome refused = host.SaveAs(doc, (folder / "part.txt").string());
  EXPECT_FALSE(refused.made);
  ASSERT_EQ(refused.failures.size(), 1U);
  EXPECT_EQ(refused.failures[0].code, kErrorUnsupportedFormat);
  EXPECT_TRUE(host.SaveAs(doc, (folder / "part.xbf").string()).made);
  EXPECT_TRUE(std::filesystem::exists(folder / "part.xbf"));
  EXPECT_TRUE(host.Close(doc).made);
  // Closing an already closed document reports not made.
  EXPECT_FALSE(host.Close(doc).made);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace verolin::occt
