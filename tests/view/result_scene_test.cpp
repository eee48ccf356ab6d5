#include "view/result_scene.h"

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <TopoDS_Edge.hxx>

#include "view/scene_bounds.h"

namespace verolin {
namespace {

using Rgb = SceneColour;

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
