#include "model/gather_surfaces.h"

#include <gtest/gtest.h>

#include "fakes/fake_surfaces.h"
#include "hosts/host_error.h"
#include "model/model_fixture.h"

namespace verolin::testing {
namespace {

class GatherSurfacesTest : public ModelFixture {};

TEST_F(GatherSurfacesTest, KeepsShownShapesWithASurfaceName) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  cad.AddSurface("Surface.2", Plane({0, 0, 1}, {0, 0, 1}), /*shown=*/false);
  cad.AddPoint("Point.1", {0, 0, 0});
  OpenModel();
  EXPECT_EQ(GatherSurfaces(ctx, cad), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces), std::vector<std::string>{"Surface.1"});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_NE(LogText().find("サーフェス取得\r\n"), std::string::npos);
}

TEST_F(GatherSurfacesTest, NamesAreComparedCaseSensitivelyAndCharacterByCharacter) {
  struct Case {
    const char* name;
    bool counts;
  };
  const Case cases[] = {
      {"ｻｰﾌｪｽ.3", true},                                 // half-width katakana
      {"サーフェス.3", false},                           // full-width katakana
      {"surface.1", false},                              // lower case
      {"SURFACE", false},      {"MySurface_top", true},  // anywhere in the name
      {"Surfac", false},       {"外形ｻｰﾌｪｽ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSurfaceName(c.name), c.counts);
  }
  for (const Case& c : cases) cad.AddSurface(c.name, Plane({0, 0, 0}, {0, 0, 1}));
  OpenModel();
  ASSERT_EQ(GatherSurfaces(ctx, cad), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces),
            (std::vector<std::string>{"ｻｰﾌｪｽ.3", "MySurface_top", "外形ｻｰﾌｪｽ"}));
}

TEST_F(GatherSurfacesTest, EachSurfaceNameIsCheckedThroughTheSelection) {
  cad.AddPoint("Point.1", {0, 0, 0});
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}), /*shown=*/false);
  OpenModel();
  const std::size_t start = cad.failer.calls().size();
  EXPECT_EQ(GatherSurfaces(ctx, cad), StepResult::EndRun);
  // The set is walked first (no shape is a nested set), then each shape is looked at.
  const std::vector<std::string> expected = {
      "ShapeCount",   "ShapeAt",         "NestedShapes", "ShapeAt",
      "NestedShapes", "NameOf",          "NameOf",       "SelectionClear",
      "SelectionAdd", "VisPropertiesOf", "GetShowState", "SetVisPropertyMode"};
  EXPECT_EQ(CallsFrom(start), expected);
  EXPECT_EQ(cad.visPropertyModes, std::vector<int>{0});
  // The selection keeps the last examined surface.
  ASSERT_EQ(cad.selectedElements().size(), 1U);
  EXPECT_EQ(cad.ElementOf(ElementHandle{cad.selectedElements()[0]}).name, "Surface.1");
}

TEST_F(GatherSurfacesTest, NoShownSurfaceStopsAfterTheLogLine) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}), false);
  cad.AddSurface("ｻｰﾌｪｽ.2", Plane({0, 0, 0}, {0, 0, 1}), false);
  OpenModel();
  EXPECT_EQ(GatherSurfaces(ctx, cad), StepResult::EndRun);
  EXPECT_TRUE(ctx.surfaces.empty());
  EXPECT_NE(LogText().find("サーフェス取得\r\n"), std::string::npos);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Surface");
  EXPECT_EQ(ui.messages[0].text, "サーフェスが見つかりません。処理を中断しました。");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
}

TEST_F(GatherSurfacesTest, ShapesOfOneNameAreEachKeptAsThemselvesAndHiddenOnesNever) {
  cad.AddSurface("Surface.1", Plane({0, 0, 9}, {0, 0, 1}), /*shown=*/false);
  const ElementHandle first = cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  const ElementHandle second =
      cad.AddSurface("Surface.1", Plane({0, 0, 5}, {0, 0, 1}, /*materialSide=*/1));
  cad.AddSurface("Surface.2", Plane({0, 0, 7}, {0, 0, 1}));
  OpenModel();
  ASSERT_EQ(GatherSurfaces(ctx, cad), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces),
            (std::vector<std::string>{"Surface.1", "Surface.1", "Surface.2"}));
  EXPECT_EQ(ctx.surfaces[0].element, first);
  EXPECT_EQ(ctx.surfaces[1].element, second);
  EXPECT_EQ(ctx.surfaces[0].materialSide, 0);
  EXPECT_EQ(ctx.surfaces[1].materialSide, 1);
  EXPECT_TRUE(ctx.surfaces[0].sharedName);
  EXPECT_TRUE(ctx.surfaces[1].sharedName);
  EXPECT_FALSE(ctx.surfaces[2].sharedName);
  EXPECT_NE(
      LogText().find("サーフェス取得\r\n同名のサーフェス: Surface.1 (1 番目, 2 番目のサーフェス)。"
                     "それぞれを別のサーフェスとして照合します。\r\n"),
      std::string::npos)
      << LogText();
}

TEST_F(GatherSurfacesTest, AHostFailurePropagates) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  OpenModel();
  cad.failer.FailOn("GetShowState");
  EXPECT_THROW(GatherSurfaces(ctx, cad), HostError);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace verolin::testing
