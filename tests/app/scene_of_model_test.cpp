/*
 * Checks SceneOfModel, which reads the set "Verolin" of a model into a scene, and PointsOfRows,
 * which finds the scene point of each result row. Models are built in memory with
 * MakeModelWithSet, each element given a name, a shape, a shown flag and a colour. The tests cover
 * a missing set, hidden elements left out, the symbol a mark gets from its colour and from a line
 * ending on it, and text-named points turned into notes.
 */
#include "app/scene_of_model.h"

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>

#include "hosts/host_error.h"
#include "hosts/occt/engine_error.h"
#include "hosts/occt/model_builder.h"
#include "view/result_scene.h"

namespace verolin {
namespace {

using occt::Rgb;

// The colours given to marks below; the scene is expected to tell a mark's symbol from them.
const Rgb kPass{50, 255, 255};
const Rgb kOver{255, 255, 0};
const Rgb kUnder{255, 50, 255};

// Converts an engine colour into the scene's colour type so the two can be compared.
SceneColour Seen(const Rgb& c) {
  return {c.r, c.g, c.b};
}

// A result row with only its point name set, which is all PointsOfRows is given here.
ResultRow Row(const std::string& name) {
  ResultRow r;
  r.pointName = name;
  return r;
}

// A model without the set raises HostError carrying the engine's not-found code.
TEST(SceneOfModelTest, AModelWithoutTheSetVerolinIsRefused) {
  const auto model = occt::MakeModelWithSet("Part1", "Other", {});
  try {
    SceneOfModel(*model);
    // Reached only when SceneOfModel returns instead of throwing.
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), occt::kErrorNotFound);
  }
}

TEST(SceneOfModelTest, TakesShownPointsWithTheirColoursAndLeavesHiddenOnesOut) {
  const TopoDS_Shape v1 = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
  const TopoDS_Shape v2 = BRepBuilderAPI_MakeVertex(gp_Pnt(4, 5, 6)).Shape();
  const auto model = occt::MakeModelWithSet(
      "Part1", "Verolin", {{"Point.1", v1, true, kOver}, {"Point.2", v2, false, kPass}});
  const ResultScene scene = SceneOfModel(*model);
  ASSERT_EQ(scene.points.size(), 1u);
  EXPECT_TRUE(scene.points[0].at.IsEqual(gp_Pnt(1, 2, 3), 1e-9));
  EXPECT_EQ(scene.points[0].colour, Seen(kOver));
  ASSERT_TRUE(scene.axis.has_value());  // the absolute axis system every model gets
  EXPECT_TRUE(scene.axis->origin.IsEqual(gp_Pnt(0, 0, 0), 1e-12));
}

// A model read back from STEP: colours, no symbols.
TEST(SceneOfModelTest, MarksWithoutSymbolsGetTheOnesTheirColourAndPlaceTell) {
  const auto vertex = [](double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); };
  // The line runs from (3, 5, 0) to (3, 0, 0), so it ends exactly on Point.3 at (3, 0, 0).
  const TopoDS_Shape line = BRepBuilderAPI_MakeEdge(gp_Pnt(3, 5, 0), gp_Pnt(3, 0, 0)).Shape();
  const auto model = occt::MakeModelWithSet("Part1", "Verolin",
                                            {{"Point.1", vertex(1), true, kPass},
                                             {"Point.2", vertex(2), true, kUnder},
                                             {"Point.3", vertex(3), true, kPass},
                                             {"Line.1", line, true, kPass},
                                             {"Point.4", vertex(4), true, Rgb{9, 9, 9}}});
  const ResultScene scene = SceneOfModel(*model);
  ASSERT_EQ(scene.points.size(), 4u);
  ASSERT_EQ(scene.lines.size(), 1u);
  EXPECT_EQ(scene.points[0].symbol, 5);
  // Point.3 has Point.1's colour but a different symbol, because a line ends on it.
  EXPECT_EQ(scene.points[1].symbol, 1);
  EXPECT_EQ(scene.points[2].symbol, 7);  // the end of the line
  EXPECT_EQ(scene.points[3].symbol, 0);  // not a mark of a run
}

TEST(SceneOfModelTest, APointNamedByTextOnAResultPointIsTheNoteItWas) {
  const auto vertex = [](double x) { return BRepBuilderAPI_MakeVertex(gp_Pnt(x, 0, 0)).Shape(); };
  const auto model = occt::MakeModelWithSet("Part1", "Verolin",
                                            {{"Point.1", vertex(1), true, kUnder},
                                             {"Point.2", vertex(2), true, kPass},
                                             {"PT1", vertex(1), true, kUnder},
                                             {"PT9", vertex(5), true, kPass}});
  const ResultScene scene = SceneOfModel(*model);
  ASSERT_EQ(scene.notes.size(), 1u);
  EXPECT_EQ(scene.notes[0].text, "PT1");
  EXPECT_EQ(scene.notes[0].colour, Seen(kUnder));
  ASSERT_EQ(scene.points.size(), 3u);  // "PT9" stands on no result point: it stays a point
  EXPECT_EQ(scene.points[2].name, "PT9");
  // PT1 maps to index 0, the point its note stands on.
  EXPECT_EQ(PointsOfRows(scene, {Row("PT1"), Row("PT2")}), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace verolin
