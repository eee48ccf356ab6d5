/*
 * Checks the deviation colour map and its use on a result scene. DeviationMapColour places a
 * deviation within the band from lower to upper on a blue, cyan, green, yellow, red scale, clamps
 * to the end colours outside it and gives no colour when the band is inverted or a limit or the
 * deviation is not finite. ColourMappedScene recolours only the scene points that rowPoints links
 * to result rows and leaves positions, symbols and the other points as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view/colour_mapped_scene.h"
#include "view/deviation_colour_map.h"
#include "view/judge_colours.h"

namespace verolin {
namespace {

struct MapCase {
  const char* what;
  double deviation, lower, upper;
  // Empty when no colour is expected.
  std::optional<QColor> colour;
};

TEST(ColourMapTest, ColoursTheBandFromBlueThroughGreenToRedAndSaturatesBeyondIt) {
  const QColor blue(0, 0, 255), cyan(0, 255, 255), green(0, 255, 0), yellow(255, 255, 0),
      red(255, 0, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Worked case "between stops": -0.075 sits an eighth of the way up the band from -0.1 to 0.1,
  // halfway from blue to cyan, so green is 127.5 and shows as 128.
  const MapCase cases[] = {
      {"lower limit", -0.1, -0.1, 0.1, blue},
      {"quarter", -0.05, -0.1, 0.1, cyan},
      {"middle", 0.0, -0.1, 0.1, green},
      {"three quarters", 0.05, -0.1, 0.1, yellow},
      {"upper limit", 0.1, -0.1, 0.1, red},
      {"between stops", -0.075, -0.1, 0.1, QColor(0, 128, 255)},
      {"middle of a band off zero", 0.15, 0.1, 0.2, green},
      {"far below", -20.0, -0.1, 0.1, blue},
      {"just above", 0.1001, -0.1, 0.1, red},
      {"far above", 20.05, -0.1, 0.1, red},
      {"zero-width band, on it", 0.0, 0.0, 0.0, green},
      {"zero-width band, below", -0.001, 0.0, 0.0, blue},
      {"zero-width band, above", 0.001, 0.0, 0.0, red},
      {"huge band does not overflow", 0.0, -1e308, 1e308, green},
      {"inverted band", 0.0, 0.1, -0.1, std::nullopt},
      {"no lower limit", 0.0, nan, 0.1, std::nullopt},
      {"infinite upper limit", 0.0, -0.1, inf, std::nullopt},
      {"deviation not a number", nan, -0.1, 0.1, std::nullopt},
  };
  for (const MapCase& c : cases) {
    const std::optional<QColor> got = DeviationMapColour(c.deviation, c.lower, c.upper);
    ASSERT_EQ(got.has_value(), c.colour.has_value()) << c.what;
    if (got) {
      // name() compares the colours as #rrggbb text.
      EXPECT_EQ(got->name().toStdString(), c.colour->name().toStdString()) << c.what;
    }
  }
  // A zero-width band is usable and maps by side alone: equal gives green, below blue, above red.
  EXPECT_TRUE(ColourMapBandUsable(0.0, 0.0));
  EXPECT_FALSE(ColourMapBandUsable(0.1, -0.1));
}

TEST(ColourMapTest, TheMapRunsOneWayWithoutJumps) {
  // Hue falls steadily from blue to red: neighbouring colours differ by a small step only.
  QColor before = ColourMapAt(0.0);
  for (int i = 1; i <= 1000; ++i) {
    const QColor now = ColourMapAt(i / 1000.0);
    // Sum of the channel changes between neighbouring samples; each quarter of the scale changes
    // one channel by 255, about 1 per 0.001 step, so a limit of 2 allows for rounding.
    const int step = std::abs(now.red() - before.red()) + std::abs(now.green() - before.green()) +
                     std::abs(now.blue() - before.blue());
    EXPECT_LE(step, 2) << i;
    EXPECT_LE(now.hsvHue(), before.hsvHue()) << i;
    before = now;
  }
}

// Point at (x, 0, 0) with the given colour and symbol; the last member is left default.
ScenePoint At(double x, const SceneColour& c, int symbol = 5) {
  return {gp_Pnt(x, 0, 0), c, symbol, {}};
}

ResultRow Row(double deviation, JudgeClass judge, const std::string& element = "Surface.1") {
  ResultRow r;
  r.deviation = deviation;
  r.judgeClass = judge;
  r.elementName = element;
  return r;
}

TEST(ColourMapTest, RowsPointsTakeTheMapOtherMarksKeepTheirColours) {
  const SceneColour pass{50, 255, 255}, over{255, 255, 0}, lineEnd{255, 0, 0};
  ResultScene scene;
  // Row points are found through rowPoints, not by order: 0 is a line's end.
  scene.points = {At(0, lineEnd, 7), At(1, over, 1), At(2, pass), At(3, over, 1), At(4, pass)};
  const std::vector<ResultRow> rows = {Row(0.0, JudgeClass::pass), Row(0.3, JudgeClass::over),
                                       Row(kSurfaceSentinel, JudgeClass::over, ""),
                                       Row(0.05, JudgeClass::pass)};
  // rowPoints[i] is the scene point of rows[i], -1 meaning none: row 0 at deviation 0 turns point
  // 2 green, row 1 at 0.3 lies above the band and turns point 1 red, the sentinel row without
  // element name greys point 3, and row 3 has no point.
  const std::vector<int> rowPoints = {2, 1, 3, -1};
  const ResultScene mapped = ColourMappedScene(scene, rows, rowPoints, -0.1, 0.1);
  ASSERT_EQ(mapped.points.size(), scene.points.size());
  // Point 0 is named by no row, so its line-end colour stays.
  EXPECT_EQ(mapped.points[0].colour, lineEnd);
  EXPECT_EQ(mapped.points[2].colour, (SceneColour{0, 255, 0}));
  EXPECT_EQ(mapped.points[1].colour, (SceneColour{255, 0, 0}));
  const QColor grey = NoElementColour();
  EXPECT_EQ(mapped.points[3].colour, (SceneColour{grey.red(), grey.green(), grey.blue()}));
  EXPECT_EQ(mapped.points[4].colour, pass);  // its row has no point: nothing to colour
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    EXPECT_TRUE(mapped.points[i].at.IsEqual(scene.points[i].at, 0.0)) << i;
    EXPECT_EQ(mapped.points[i].symbol, scene.points[i].symbol) << i;
  }
  // A band that colours nothing leaves the judgement colours.
  const ResultScene inverted = ColourMappedScene(scene, rows, rowPoints, 0.1, -0.1);
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    EXPECT_EQ(inverted.points[i].colour, scene.points[i].colour) << i;
  }
  // rowPoints naming points the scene does not have are passed over.
  const ResultScene odd = ColourMappedScene(scene, rows, {9, -5}, -0.1, 0.1);
  for (std::size_t i = 0; i < scene.points.size(); ++i) {
    EXPECT_EQ(odd.points[i].colour, scene.points[i].colour) << i;
  }
}

}  // namespace
}  // namespace verolin
