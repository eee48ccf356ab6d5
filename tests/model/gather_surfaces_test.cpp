/*
 * Checks Step 5, which gathers the reference surfaces from the set records read when the model was
 * opened. Each test adds shapes to the fake CAD host, opens the model through ModelFixture, calls
 * GatherSurfaces on the run context, and checks four things: the StepResult, the names kept in
 * ctx.surfaces, the log text and any stop message. By default only shown shapes whose names pass
 * IsSurfaceName are kept. With allFacesReference set, every face of each shown body is kept under
 * numbered names. A set whose read failed at open time surfaces here as a thrown HostError.
 */
#include "model/gather_surfaces.h"

#include <gtest/gtest.h>

#include "fakes/fake_surfaces.h"
#include "hosts/host_error.h"
#include "model/model_fixture.h"

namespace verolin::testing {
namespace {

// The empty subclass gives these tests their own suite name, which the fixture puts into each
// test's log file path.
class GatherSurfacesTest : public ModelFixture {};

TEST_F(GatherSurfacesTest, KeepsShownShapesWithASurfaceName) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  // Surface.2 is hidden and Point.1 has no surface name, so only Surface.1 is left.
  cad.AddSurface("Surface.2", Plane({0, 0, 1}, {0, 0, 1}), /*shown=*/false);
  cad.AddPoint("Point.1", {0, 0, 0});
  OpenModel();
  EXPECT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces), std::vector<std::string>{"Surface.1"});
  // A successful gather shows nothing, but it always writes its own log line.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_NE(LogText().find("サーフェス取得\r\n"), std::string::npos);
}

TEST_F(GatherSurfacesTest, NamesAreComparedCaseSensitivelyAndCharacterByCharacter) {
  struct Case {
    const char* name;
    bool counts;
  };
  // The rule matches "Surface" or its half-width katakana spelling anywhere in the name, case and
  // width included: "surface.1", the full-width spelling and "Surfac" (one letter short) all fail.
  const Case cases[] = {
      {"ｻｰﾌｪｽ.3", true},                                 // half-width katakana
      {"サーフェス.3", false},                           // full-width katakana
      {"surface.1", false},                              // lower case
      {"SURFACE", false},      {"MySurface_top", true},  // anywhere in the name
      {"Surfac", false},       {"外形ｻｰﾌｪｽ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name rule is checked on its own first, so a failure here points at IsSurfaceName rather
    // than at the gathering.
    EXPECT_EQ(IsSurfaceName(c.name), c.counts);
  }
  // Every case becomes a shown plane, so the kept names must be exactly the cases marked true, in
  // the order they were added.
  for (const Case& c : cases) cad.AddSurface(c.name, Plane({0, 0, 0}, {0, 0, 1}));
  OpenModel();
  ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces),
            (std::vector<std::string>{"ｻｰﾌｪｽ.3", "MySurface_top", "外形ｻｰﾌｪｽ"}));
}

// Step 5 reads the records the model was opened with: it asks the model nothing more.
TEST_F(GatherSurfacesTest, TheSetIsTakenFromTheRecordsOfTheOpenedModel) {
  cad.AddPoint("Point.1", {0, 0, 0});
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}), /*shown=*/false);
  cad.AddSurface("Surface.2", Plane({0, 0, 0}, {0, 0, 1}));
  OpenModel();
  // Everything the fake host records after this index would be a query made by GatherSurfaces
  // itself.
  const std::size_t start = cad.failer.calls().size();
  EXPECT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  EXPECT_TRUE(CallsFrom(start).empty());
  EXPECT_EQ(NamesOf(ctx.surfaces), std::vector<std::string>{"Surface.2"});
  // The first two log lines come from opening the model; only the last one is written by
  // GatherSurfaces.
  EXPECT_EQ(
      LogText(),
      "形状セットの存在チェック\r\n形状セット(Verolin): サーフェス 1 件\r\nサーフェス取得\r\n");
}

// Both surfaces are hidden, so nothing is kept even though both names qualify; the step still logs
// its line before it stops.
TEST_F(GatherSurfacesTest, NoShownSurfaceStopsAfterTheLogLine) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}), false);
  cad.AddSurface("ｻｰﾌｪｽ.2", Plane({0, 0, 0}, {0, 0, 1}), false);
  OpenModel();
  EXPECT_EQ(GatherSurfaces(ctx), StepResult::EndRun);
  EXPECT_TRUE(ctx.surfaces.empty());
  EXPECT_NE(LogText().find("サーフェス取得\r\n"), std::string::npos);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Surface");
  EXPECT_EQ(ui.messages[0].text, "サーフェスが見つかりません。処理を中断しました。");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
}

// Three shapes share Surface.1: the hidden one at z = 9 is dropped, and the two shown ones stay as
// separate entries in set order. Each keeps its own element and material side, 0 by default and 1
// where given. sharedName marks both, and the log names them as the first and second surfaces.
TEST_F(GatherSurfacesTest, ShapesOfOneNameAreEachKeptAsThemselvesAndHiddenOnesNever) {
  cad.AddSurface("Surface.1", Plane({0, 0, 9}, {0, 0, 1}), /*shown=*/false);
  const ElementHandle first = cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  const ElementHandle second =
      cad.AddSurface("Surface.1", Plane({0, 0, 5}, {0, 0, 1}, /*materialSide=*/1));
  cad.AddSurface("Surface.2", Plane({0, 0, 7}, {0, 0, 1}));
  OpenModel();
  ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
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

// The set read fails while the model is opened, and the failure is raised only now, with its
// description and the host's code.
TEST_F(GatherSurfacesTest, ASetThatCouldNotBeReadStopsTheRunWithItsFailure) {
  cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  cad.failer.FailOn("SetElements");
  OpenModel();
  try {
    GatherSurfaces(ctx);
    ADD_FAILURE() << "no failure";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "SetElements failed");
    EXPECT_EQ(e.code(), -2147467259L);
  }
  // The throw comes before the step's log line, so only the set check from the open is logged.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(LogText(), "形状セットの存在チェック\r\n");
}

// Every face of each shown body, numbered on across the bodies, whatever the bodies' names.
TEST_F(GatherSurfacesTest, EveryFaceOfTheShownBodiesWhenAskedFor) {
  cad.AddSurface("Body", Plane({0, 0, 0}, {0, 0, 1}, /*materialSide=*/1));
  cad.AddSurface("Hidden", Plane({0, 0, 1}, {0, 0, 1}), /*shown=*/false);
  cad.AddLine("Line.1", {0, 0, 0}, {0, 0, 1});
  const ElementHandle last = cad.AddSurface("Other", Plane({0, 0, 2}, {0, 0, 1}));
  // With every face asked for, names no longer matter: Body and Other are kept, Hidden and Line.1
  // are not, and the faces are renamed Surface.1 and Surface.2 in order.
  ctx.settings.allFacesReference = true;
  OpenModel();
  ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  EXPECT_EQ(NamesOf(ctx.surfaces), (std::vector<std::string>{"Surface.1", "Surface.2"}));
  EXPECT_EQ(ctx.surfaces[0].materialSide, 1);
  EXPECT_EQ(ctx.surfaces[1].element, last);
  EXPECT_NE(LogText().find("形状セット(Verolin): サーフェス 2 件\r\n"
                           "基準サーフェス: セット内の全ての面 (形状 2 件、面 2 件)\r\n"
                           "サーフェス取得\r\n"),
            std::string::npos)
      << LogText();
}

// Shown bodies whose names the rule leaves out are named in the stop, hidden ones are not.
TEST_F(GatherSurfacesTest, NoSurfaceNameAmongShownBodiesNamesThemInTheStop) {
  // Pad and Boss are shown but fail the name rule; Cover is hidden and Rib is a line.
  cad.AddSurface("Pad", Plane({0, 0, 0}, {0, 0, 1}));
  cad.AddSurface("Cover", Plane({0, 0, 1}, {0, 0, 1}), /*shown=*/false);
  cad.AddLine("Rib", {0, 0, 0}, {0, 0, 1});
  cad.AddSurface("Boss", Plane({0, 0, 2}, {0, 0, 1}));
  OpenModel();
  EXPECT_EQ(GatherSurfaces(ctx), StepResult::EndRun);
  EXPECT_NE(LogText().find("サーフェス名のないボディ: Pad、Boss\r\n"), std::string::npos)
      << LogText();
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Surface");
  // rfind with position 0 checks only that the message starts with the stop sentence, a carriage
  // return and the listed bodies.
  EXPECT_EQ(ui.messages[0].text.rfind("サーフェスが見つかりません。処理を中断しました。\r"
                                      "形状セット(Verolin)のボディ Pad、Boss は名前に",
                                      0),
            0U)
      << ui.messages[0].text;
}

}  // namespace
}  // namespace verolin::testing
