#include "view/result_scene.h"

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopoDS_Edge.hxx>

#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "view/scene_bounds.h"

namespace verolin {
namespace {

using occt::Rgb;

ScenePoint Point(double x, const Rgb& c) {
  return {gp_Pnt(x, 0, 0), c, 0, {}};
}

const Rgb kPass{50, 255, 255};
const Rgb kOver{255, 255, 0};
const Rgb kUnder{255, 50, 255};

ResultRow Row(const std::string& name) {
  ResultRow r;
  r.pointName = name;
  return r;
}

TEST(ResultSceneTest, AModelWithoutTheSetVerolinIsRefused) {
  const auto model = occt::MakeModelWithSet("Part1", "Other", {});
  try {
    SceneOf(*model);
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), occt::kErrorNotFound);
  }
}

TEST(ResultSceneTest, TakesShownPointsWithTheirColoursAndLeavesHiddenOnesOut) {
  const TopoDS_Shape v1 = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
  const TopoDS_Shape v2 = BRepBuilderAPI_MakeVertex(gp_Pnt(4, 5, 6)).Shape();
  const auto model = occt::MakeModelWithSet(
      "Part1", "Verolin", {{"Point.1", v1, true, kOver}, {"Point.2", v2, false, kPass}});
  const ResultScene scene = SceneOf(*model);
  ASSERT_EQ(scene.points.size(), 1u);
  EXPECT_TRUE(scene.points[0].at.IsEqual(gp_Pnt(1, 2, 3), 1e-9));
  EXPECT_EQ(scene.points[0].colour, kOver);
  ASSERT_TRUE(scene.axis.has_value());  // the absolute axis system every model gets
  EXPECT_TRUE(scene.axis->origin.IsEqual(gp_Pnt(0, 0, 0), 1e-12));
}

// A model read back from STEP: colours, no symbols.
TEST(ResultSceneTest, MarksWithoutSymbolsGetTheOnesTheirColourAndPlaceTell) {
  const auto vertex = [](double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); };
  const TopoDS_Shape line = BRepBuilderAPI_MakeEdge(gp_Pnt(3, 5, 0), gp_Pnt(3, 0, 0)).Shape();
  const auto model = occt::MakeModelWithSet("Part1", "Verolin",
                                            {{"Point.1", vertex(1), true, kPass},
                                             {"Point.2", vertex(2), true, kUnder},
                                             {"Point.3", vertex(3), true, kPass},
                                             {"Line.1", line, true, kPass},
                                             {"Point.4", vertex(4), true, Rgb{9, 9, 9}}});
  const ResultScene scene = SceneOf(*model);
  ASSERT_EQ(scene.points.size(), 4u);
  ASSERT_EQ(scene.lines.size(), 1u);
  EXPECT_EQ(scene.points[0].symbol, 5);
  EXPECT_EQ(scene.points[1].symbol, 1);
  EXPECT_EQ(scene.points[2].symbol, 7);  // the end of the line
  EXPECT_EQ(scene.points[3].symbol, 0);  // not a mark of a run
}

TEST(ResultSceneTest, APointNamedByTextOnAResultPointIsTheNoteItWas) {
  const auto vertex = [](double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); };
  const auto model = occt::MakeModelWithSet("Part1", "Verolin",
                                            {{"Point.1", vertex(1), true, kUnder},
                                             {"Point.2", vertex(2), true, kPass},
                                             {"PT1", vertex(1), true, kUnder},
                                             {"PT9", vertex(5), true, kPass}});
  const ResultScene scene = SceneOf(*model);
  ASSERT_EQ(scene.notes.size(), 1u);
  EXPECT_EQ(scene.notes[0].text, "PT1");
  EXPECT_EQ(scene.notes[0].colour, kUnder);
  ASSERT_EQ(scene.points.size(), 3u);  // "PT9" stands on no result point: it stays a point
  EXPECT_EQ(scene.points[2].name, "PT9");
  EXPECT_EQ(PointsOfRows(scene, {Row("PT1"), Row("PT2")}), (std::vector<int>{0, 1}));
}

TEST(ResultSceneTest, RowsFindTheirPointsByNoteElseByOrderSkippingLineEnds) {
  ResultScene scene;
  scene.points = {Point(0, kPass), Point(1, kOver),  // 1 is the end of a deviation line
                  Point(2, Rgb{1, 2, 3}),            // not a judgement colour
                  Point(3, kUnder), Point(4, kPass)};
  scene.lines = {{gp_Pnt(1, 5, 0), gp_Pnt(1, 0, 0), kOver, 1}};
  EXPECT_EQ(PointsOfRows(scene, {Row("PT1"), Row("PT2"), Row("PT3"), Row("PT4")}),
            (std::vector<int>{0, 3, 4, -1}));

  // With notes, the note's anchor decides.
  scene.notes = {{gp_Pnt(4, 0, 0), "PT1", kPass}, {gp_Pnt(0, 0, 0), "PT2", kPass}};
  EXPECT_EQ(PointsOfRows(scene, {Row("PT1"), Row("PT2")}), (std::vector<int>{4, 0}));
}

// "Fit all" frames the part and the points: a deviation line magnified to a metre does not
// count, and zooming to a point shows a tenth of that box.
TEST(ResultSceneTest, TheFitBoxHoldsShapesAndPointsButNotTheMagnifiedLines) {
  ResultScene scene;
  SceneShape edge;
  edge.shape = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(100, 0, 0)).Edge();
  scene.shapes.push_back(edge);
  scene.points.push_back(Point(50, kOver));
  scene.points.back().at.SetZ(20);
  scene.lines.push_back({gp_Pnt(50, 0, 20), gp_Pnt(50, 0, 1020), kOver, 1});
  const Bnd_Box box = SceneFitBox(scene);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x0, 0, 1e-6);
  EXPECT_NEAR(x1, 100, 1e-6);
  EXPECT_NEAR(z1, 20, 1e-6);
  EXPECT_NEAR(PointZoomHeight(box), std::sqrt(100.0 * 100 + 20 * 20) / 10, 1e-6);
  EXPECT_TRUE(SceneFitBox(ResultScene{}).IsVoid());
  EXPECT_EQ(PointZoomHeight(Bnd_Box()), 5.0);
}

}  // namespace
}  // namespace verolin
