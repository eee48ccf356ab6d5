/*
 * Tests gatherLines against the fake CAD host. Each test builds shapes with cad.Add*, calls
 * OpenModel, runs gatherLines(ctx), and then checks ctx.lines, the UI messages and the log text. A
 * shape counts as a line by its kind and not by its name. Hidden lines are skipped, and a run with
 * no shown line ends with a message. A line whose geometry cannot be read is left out and named in
 * the log, while a failure to read the set throws HostError.
 */
#include "hole/gather_lines.h"

#include <gtest/gtest.h>

#include "hosts/host_error.h"
#include "model/model_fixture.h"

namespace verolin::testing {
namespace {

class GatherLinesTest : public ModelFixture {
 protected:
  // Gives the gathered names in ctx.lines order, so a single comparison checks both membership and
  // order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ReferenceLine& l : ctx.lines) names.push_back(l.name);
    return names;
  }
  void ExpectLineStop() {
    // ASSERT here returns only from this helper, so the calling test goes on to its log checks.
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].title, "Line");
    EXPECT_EQ(ui.messages[0].text, "直線が見つかりません。処理を中断しました。");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(ctx.lines.empty());
  }
};

// Kind decides, not the name; hidden lines take no number.
TEST_F(GatherLinesTest, ShownStraightLinesInSetOrderWhateverTheirNames) {
  // The surface and the point carry line-like names but must not be gathered; the line "Hidden" is
  // added with shown set to false.
  cad.AddSurface("Line.9", Plane({0, 0, 0}, {0, 0, 1}));
  cad.AddLine("Axis.A", {1, 2, 3}, {0, 0, 1});
  cad.AddLine("Hidden", {5, 0, 0}, {1, 0, 0}, false);
  cad.AddPoint("Line.Point", {0, 0, 0});
  cad.AddLine("Surface.Line", {0, 7, 0}, {0, 1, 0});
  OpenModel();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Axis.A", "Surface.Line"}));
  EXPECT_EQ(ctx.lines[0].origin, (Vec3{1, 2, 3}));
  EXPECT_EQ(ctx.lines[0].direction, (Vec3{0, 0, 1}));
  EXPECT_EQ(ctx.lines[1].origin, (Vec3{0, 7, 0}));
  EXPECT_TRUE(ui.messages.empty());
  // The count in the log covers only the two shown lines that were gathered.
  EXPECT_EQ(LogText(),
            "形状セットの存在チェック\r\n形状セット(Verolin): 直線 2 件\r\n直線ID取得\r\n");
}

// The by-name look-up finds the first of two equal names for both entries.
TEST_F(GatherLinesTest, TwoLinesOfOneNameEachDescribeThemselves) {
  cad.AddLine("Line.1", {1, 0, 0}, {0, 0, 1});
  cad.AddLine("Line.1", {2, 0, 0}, {0, 1, 0});
  OpenModel();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  ASSERT_EQ(ctx.lines.size(), 2U);
  EXPECT_EQ(ctx.lines[0].origin, (Vec3{1, 0, 0}));
  EXPECT_EQ(ctx.lines[1].origin, (Vec3{2, 0, 0}));
  EXPECT_EQ(ctx.lines[1].direction, (Vec3{0, 1, 0}));
  // Both entries are named in the log by 1-based position.
  EXPECT_NE(LogText().find("同名の直線: Line.1 (1 番目, 2 番目の直線)"), std::string::npos);
}

TEST_F(GatherLinesTest, NoShownLineStopsWithTheLineMessage) {
  struct Case {
    const char* name;
    std::function<void(FakeCadHost&)> build;
  } cases[] = {
      {"only hidden lines",
       [](FakeCadHost& c) {
         c.AddLine("Line.1", {0, 0, 0}, {0, 0, 1}, false);
         c.AddLine("Line.2", {1, 0, 0}, {0, 0, 1}, false);
       }},
      {"only surfaces",
       [](FakeCadHost& c) {
         c.AddSurface("Line.1", Plane({0, 0, 0}, {0, 0, 1}));
       }},
      {"an empty set", [](FakeCadHost&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a fresh FakeRun, so messages and lines from one case do not carry over into
    // the next.
    FakeRun r;
    c.build(r.cad);
    r.Open();
    EXPECT_EQ(gatherLines(r.ctx), StepResult::EndRun);
    ASSERT_EQ(r.ui.messages.size(), 1U);
    EXPECT_EQ(r.ui.messages[0].title, "Line");
    EXPECT_EQ(r.ui.messages[0].text, "直線が見つかりません。処理を中断しました。");
    EXPECT_TRUE(r.ctx.lines.empty());
  }
}

// With an empty model, the check, a count of 0 and the ID line are still logged before the stop.
TEST_F(GatherLinesTest, TheLogLineComesBeforeTheStop) {
  OpenModel();
  EXPECT_EQ(gatherLines(ctx), StepResult::EndRun);
  ExpectLineStop();
  EXPECT_EQ(LogText(),
            "形状セットの存在チェック\r\n形状セット(Verolin): 直線 0 件\r\n直線ID取得\r\n");
}

TEST_F(GatherLinesTest, ALineWhoseGeometryCannotBeReadIsLeftOutAndNamed) {
  cad.AddLine("Line.1", {0, 0, 0}, {0, 0, 1});
  cad.AddLine("Line.2", {5, 0, 0}, {0, 0, 1});
  // After the exclusion is logged, the count line reports 1 rather than 2.
  cad.failer.FailOn("LineGeometry", 1);  // Line.1's
  OpenModel();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  ASSERT_EQ(ctx.lines.size(), 1U);
  EXPECT_EQ(ctx.lines[0].name, "Line.2");
  EXPECT_NE(LogText().find("直線 Line.1 の形状を読み込めないため除外しました。\r\n"
                           "LineGeometry failed\rErrCode : -2147467259\r\n"
                           "形状セット(Verolin): 直線 1 件\r\n"),
            std::string::npos)
      << LogText();
}

TEST_F(GatherLinesTest, ASetThatCouldNotBeReadStopsTheRunWithItsFailure) {
  cad.AddLine("Line.1", {0, 0, 0}, {0, 0, 1});
  // The failure surfaces as an exception after the first log line; no message is shown and no
  // count is written.
  cad.failer.FailOn("SetElements");
  OpenModel();
  EXPECT_THROW(gatherLines(ctx), HostError);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(LogText(), "形状セットの存在チェック\r\n");
}

// A hidden line is never read, so a failure to read it is never logged.
TEST_F(GatherLinesTest, AHiddenLineThatCannotBeReadIsNotNamed) {
  cad.AddLine("Hidden", {0, 0, 0}, {0, 0, 1}, /*shown=*/false);
  cad.AddLine("Line.2", {5, 0, 0}, {0, 0, 1});
  cad.failer.FailOn("LineGeometry", 1);
  OpenModel();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  ASSERT_EQ(ctx.lines.size(), 1U);
  EXPECT_EQ(LogText().find("Hidden"), std::string::npos) << LogText();
}

}  // namespace
}  // namespace verolin::testing
