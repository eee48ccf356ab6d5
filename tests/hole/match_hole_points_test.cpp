/*
 * Tests matchHolePoints over the fake CAD host, which matches each measured point to its nearest
 * gathered reference line, hands the row to a writer callback and places a coloured result point.
 * The fixture adds two lines along Z, through x = 0 and x = 10. Each test fills the points, opens
 * the run and calls gatherLines before the loop, since the loop matches against the lines
 * gatherLines leaves in ctx. The tests cover marks and colours at the limits, frame and inch
 * coordinates, the no-line sentinel, cancellation, and logged host and row failures.
 */
#include "hole/match_hole_points.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "hole/gather_lines.h"
#include "hosts/host_error.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"
#include "workbook/write_hole_row.h"

namespace verolin::testing {
namespace {

// Differences of a few decimal values such as 10.2 - 10.
constexpr double kTol = 1e-12;

// Pairs a row with the ctx.resultRow the writer saw, so tests can check how row numbers advance.
struct WrittenRow {
  int resultRow = 0;
  HoleRow row;
};

class MatchHolePointsTest : public ModelFixture {
 protected:
  // Defaults give a pass band of 0 to 0.1 with the display update off, so no annotations are made
  // unless a test turns it on.
  MatchHolePointsTest() {
    RunSettings& s = ctx.settings;
    s.cSyubetu = kHolePosition;
    s.limitMin = 0.0;
    s.limitMax = 0.1;
    s.probe = 0.7;  // plays no part
    s.cDispUpdate = kDispUpdateOff;
    ctx.textAttributes = TextAttributes{2.5, "Arial", 1};
    // Both lines run along Z, so a point's distance is its horizontal distance to an axis: (0.03,
    // 0.04, 5) lies 0.05 from Line.1.
    cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    cad.AddLine("Line.1", {0, 0, -5}, {0, 0, 1});
    cad.AddLine("Line.2", {10, 0, -5}, {0, 0, 1});
  }

  void SetPoints(const std::vector<Vec3>& points) {
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }

  // Opens the model, gathers the lines and runs the loop.
  StepResult Match() {
    run_.Open();
    if (gatherLines(ctx) != StepResult::Continue) throw std::runtime_error("no lines");
    // Clears what gatherLines reported, so the checks see only the loop's progress.
    ui.progressTexts.clear();
    ui.progressValues.clear();
    // Resets the row and pass count so the numbering checked below starts from known values.
    ctx.resultRow = kFirstResultRow;
    ctx.passCount = 0;
    return matchHolePoints(ctx, cad, [this](RunContext& c, const HoleRow& r) {
      rows.push_back({c.resultRow, r});
    });
  }

  // Placed result points in placement order, one per matched point.
  std::vector<const FakeElement*> ResultPoints() const { return cad.InSet(FakeKind::Point); }

  std::vector<WrittenRow> rows;
};

TEST_F(MatchHolePointsTest, RowsJudgementsAndMarks) {
  // Pass on Line.1, over on Line.2, equally far from both (the lower number wins), under a
  // lower limit of 0.05.
  SetPoints({{0.03, 0.04, 5}, {10.2, 0, 3}, {5, 0, 0}, {0.012, -0.016, 1}});
  ctx.settings.limitMin = 0.0;
  EXPECT_EQ(Match(), StepResult::Continue);
  ASSERT_EQ(rows.size(), 4U);
  // Point 2 lies 0.2 from Line.2, over 0.1. Point 3 lies 5 from both lines and goes to Line.1, the
  // lower number. Point 4 lies 0.02 from Line.1, inside the band. Each deviation drops the
  // component along the line, so its z is 0.
  struct Expected {
    const char* line;
    double gosa;
    Vec3 deviation;
    const char* mark;
    FakeRgb colour;
    int symbol;
  } expected[] = {
      {"Line.1", 0.05, {0.03, 0.04, 0}, "○", {50, 255, 255}, 5},
      {"Line.2", 0.2, {0.2, 0, 0}, "×", {255, 255, 0}, 1},
      {"Line.1", 5.0, {5, 0, 0}, "×", {255, 255, 0}, 1},
      {"Line.1", 0.02, {0.012, -0.016, 0}, "○", {50, 255, 255}, 5},
  };
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 4U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1));
    const HoleRow& r = rows[i].row;
    const Expected& e = expected[i];
    // The writer sees rows 15 to 18 in turn, one per point.
    EXPECT_EQ(rows[i].resultRow, 15 + static_cast<int>(i));
    EXPECT_EQ(r.pointNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(r.measured, ctx.points.ptData[i]);
    EXPECT_EQ(r.lineName, e.line);
    EXPECT_NEAR(r.gosa, e.gosa, kTol);
    EXPECT_TRUE(Vec3Near(r.deviation, e.deviation, kTol));
    EXPECT_EQ(r.mark, e.mark);
    EXPECT_EQ(r.ptName, "PT" + std::to_string(i + 1));
    EXPECT_EQ(points[i]->colour, e.colour);
    EXPECT_EQ(points[i]->symbol, e.symbol);
    EXPECT_TRUE(Vec3Near(points[i]->point, ctx.points.ptData[i], 0.0));
  }
  // Only the two ○ rows count as passes, and the row is left one past the last row written (19).
  EXPECT_EQ(ctx.passCount, 2);
  EXPECT_EQ(ctx.resultRow, 19);
  // The display update is off, so no point gets an annotation.
  EXPECT_TRUE(cad.annotations().empty());
  EXPECT_EQ(ui.progressTexts.front(), "[ Step 7 ]  照合中   ( 1 /  4 )");
  EXPECT_EQ(ui.progressValues.back(), 90.0F);
  EXPECT_EQ(LogText().find("[matchHolePoints]"), std::string::npos);
}

// A gosa equal to limitMax passes and one just above fails with red text. One below limitMin is
// marked with magenta point and text. A negative lower limit lets 0 pass. A point (gosa, 3, 0)
// lies exactly gosa from a line along Y through the origin.
TEST_F(MatchHolePointsTest, JudgementAtTheLimits) {
  struct Case {
    double limitMin, limitMax, gosa;
    const char* mark;
    FakeRgb point;
    FakeRgb text;
  } cases[] = {
      {0.0, 0.5, 0.5, "○", {50, 255, 255}, {255, 255, 255}},    // equal to the upper limit
      {0.0, 0.5, 0.5 + 1e-9, "×", {255, 255, 0}, {255, 0, 0}},  // just above it
      {0.05, 0.5, 0.02, "×", {255, 50, 255}, {255, 50, 255}},   // under
      {-1.0, 0.5, 0.0, "○", {50, 255, 255}, {255, 255, 255}},   // on the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gosa);
    // A fresh run for each case, so no lines, points or counters carry over.
    FakeRun r;
    r.ctx.settings.cSyubetu = kHolePosition;
    r.ctx.settings.limitMin = c.limitMin;
    r.ctx.settings.limitMax = c.limitMax;
    r.ctx.settings.cDispUpdate = kDispUpdateOn;
    r.cad.AddLine("Line.1", {0, 0, 0}, {0, 1, 0});
    r.Open();
    ASSERT_EQ(gatherLines(r.ctx), StepResult::Continue);
    r.ctx.points.ptData = {{c.gosa, 3, 0}};
    r.ctx.points.ptCnt = 1;
    std::vector<HoleRow> written;
    ASSERT_EQ(
        matchHolePoints(r.ctx, r.cad, [&](RunContext&, const HoleRow& h) { written.push_back(h); }),
        StepResult::Continue);
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].mark, c.mark);
    EXPECT_DOUBLE_EQ(written[0].gosa, c.gosa);
    ASSERT_EQ(r.cad.InSet(FakeKind::Point).size(), 1U);
    EXPECT_EQ(r.cad.InSet(FakeKind::Point)[0]->colour, c.point);
    ASSERT_EQ(r.cad.annotations().size(), 1U);
    EXPECT_EQ(r.cad.annotations()[0].text, "PT1");
    EXPECT_EQ(r.cad.annotations()[0].colour, c.text);
  }
}

// Frame X along model Y, frame Y along model -X, origin at (100, 0, 0).
TEST_F(MatchHolePointsTest, DeviationIsInFrameCoordinates) {
  // Line.3 passes through the frame origin. The point is given in frame coordinates, so (0.03,
  // -0.04) lies 0.05 from it, and its deviation stays in frame coordinates.
  cad.AddLine("Line.3", {100, 0, 0}, {0, 0, 1});
  SetPoints({{0.03, -0.04, 2}});
  run_.Open();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  ctx.workingFrame = AxisFrame{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 0, 0}};
  ASSERT_EQ(matchHolePoints(ctx, cad,
                            [this](RunContext& c, const HoleRow& r) {
                              rows.push_back({c.resultRow, r});
                            }),
            StepResult::Continue);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].row.lineName, "Line.3");
  EXPECT_NEAR(rows[0].row.gosa, 0.05, kTol);
  EXPECT_TRUE(Vec3Near(rows[0].row.deviation, {0.03, -0.04, 0}, kTol));
  // The result point is placed in model coordinates: (100, 0, 0) + 0.03·(0, 1, 0) − 0.04·(−1, 0,
  // 0) + 2·(0, 0, 1) = (100.04, 0.03, 2).
  EXPECT_TRUE(Vec3Near(ResultPoints()[0]->point, {100.04, 0.03, 2}, kTol));
}

TEST_F(MatchHolePointsTest, InchRunComparesInInchesAndPlacesInMillimetres) {
  cad.unitName = "Inch";
  // 254 mm is 10 inches, so the point at 10.1 inches lies 0.1 from Line.3 in inches.
  cad.AddLine("Line.3", {254, 0, 0}, {0, 0, 1});
  SetPoints({{10.1, 0, 1}});
  EXPECT_EQ(Match(), StepResult::Continue);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].row.lineName, "Line.3");
  EXPECT_NEAR(rows[0].row.gosa, 0.1, kTol);
  EXPECT_TRUE(Vec3Near(rows[0].row.deviation, {0.1, 0, 0}, kTol));
  // The result point is placed at the inch values times 25.4.
  EXPECT_TRUE(Vec3Near(ResultPoints()[0]->point, {10.1 * 25.4, 0, 25.4}, 1e-9));
}

TEST_F(MatchHolePointsTest, NoLineWithinTheSentinel) {
  // At x = 20000 no line is nearer than the 9999 sentinel, so the row keeps the sentinel, no line
  // name and a ×.
  SetPoints({{20000, 0, 0}});
  EXPECT_EQ(Match(), StepResult::Continue);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].row.gosa, 9999.0);
  EXPECT_EQ(rows[0].row.deviation, (Vec3{9999.0, 9999.0, 9999.0}));
  EXPECT_EQ(rows[0].row.lineName, "");
  EXPECT_EQ(rows[0].row.mark, "×");
}

// With the display update on, each point gets a PT annotation. The text is white when the point
// passes and red when it is over the limit, as PT2 at 0.2 is.
TEST_F(MatchHolePointsTest, DisplayUpdateAnnotatesEveryPoint) {
  ctx.settings.cDispUpdate = kDispUpdateOn;
  SetPoints({{0.03, 0.04, 5}, {10.2, 0, 3}});
  EXPECT_EQ(Match(), StepResult::Continue);
  ASSERT_EQ(cad.annotations().size(), 2U);
  EXPECT_EQ(cad.annotations()[0].text, "PT1");
  EXPECT_EQ(cad.annotations()[0].colour, (FakeRgb{255, 255, 255}));
  EXPECT_EQ(cad.annotations()[1].text, "PT2");
  EXPECT_EQ(cad.annotations()[1].colour, (FakeRgb{255, 0, 0}));
}

TEST_F(MatchHolePointsTest, CancelAfterPointThreeOfTen) {
  std::vector<Vec3> points;
  for (int i = 0; i < 10; ++i) points.push_back({0.01 * i, 0, 1});
  SetPoints(points);
  // Two event passes per point (text, value): the sixth is the last of point 3.
  ui.onProcessEvents = [this](int n) {
    if (n == 6) app.cancelRequest = kCancelOn;
  };
  run_.Open();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  // Counts event passes from the loop's start, so n == 6 falls on point 3 and not on a pass made
  // by gatherLines.
  ui.processEventsCount = 0;
  // Queues Yes as the answer to any message the loop asks after the cancel request.
  ui.answers = {MessageAnswer::Yes};
  EXPECT_EQ(matchHolePoints(ctx, cad,
                            [this](RunContext& c, const HoleRow& r) {
                              rows.push_back({c.resultRow, r});
                            }),
            StepResult::EndRun);
  // Points 1 to 3 are written and placed before the run ends, and none after.
  EXPECT_EQ(rows.size(), 3U);
  EXPECT_EQ(ResultPoints().size(), 3U);
}

// The calls of a clean two-point run with the display update on, each made to fail in turn.
TEST_F(MatchHolePointsTest, EveryToleratedHostFailureIsLoggedAndEveryPointGetsItsRow) {
  const std::vector<Vec3> points = {{0.03, 0.04, 5}, {10.2, 0, 3}};
  // Returns the host call count before the loop, so the loop's calls can be counted from that
  // point.
  const auto prepare = [&](FakeRun& r) {
    r.ctx.settings.cSyubetu = kHolePosition;
    r.ctx.settings.limitMax = 0.1;
    r.ctx.settings.cDispUpdate = kDispUpdateOn;
    r.cad.AddLine("Line.1", {0, 0, -5}, {0, 0, 1});
    r.cad.AddLine("Line.2", {10, 0, -5}, {0, 0, 1});
    r.Open();
    if (gatherLines(r.ctx) != StepResult::Continue) throw std::runtime_error("no lines");
    r.ctx.points.ptData = points;
    r.ctx.points.ptCnt = 2;
    return r.cad.failer.calls().size();
  };
  FakeRun clean;
  const std::size_t base = prepare(clean);
  ASSERT_EQ(matchHolePoints(clean.ctx, clean.cad, [](RunContext&, const HoleRow&) {}),
            StepResult::Continue);
  // The call names the loop made in a clean run, in order, one run below per call.
  const std::vector<std::string> calls = clean.CallsFrom(base);
  // The first point is placed before failures are tolerated.
  const std::vector<std::string> placement = {"PlaceResultPoint"};
  ASSERT_GT(calls.size(), placement.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 1), placement);

  for (std::size_t n = 0; n < calls.size(); ++n) {
    SCOPED_TRACE("call " + std::to_string(n + 1) + ": " + calls[n]);
    FakeRun r;
    const std::string failureLog = ::testing::TempDir() + "verolin_hole_failures.log";
    r.log.Open(failureLog);
    const std::size_t start = prepare(r);
    // Makes only the loop's (n+1)th host call fail.
    r.cad.failer.FailAtCall(static_cast<int>(start + n + 1));
    std::vector<HoleRow> written;
    const auto writer = [&](RunContext&, const HoleRow& h) { written.push_back(h); };
    // A failure in that first placement is not caught, so it reaches the caller as a HostError.
    if (n < placement.size()) {
      EXPECT_THROW(matchHolePoints(r.ctx, r.cad, writer), HostError);
      continue;
    }
    EXPECT_EQ(matchHolePoints(r.ctx, r.cad, writer), StepResult::Continue);
    r.log.Close();
    std::ifstream in(failureLog, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // After a tolerated failure the loop still writes both rows, and the log names the point and
    // the call that failed.
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[1].ptName, "PT2");
    EXPECT_NE(text.find("[matchHolePoints] PT"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n" + calls[n] + " failed\rErrCode : -2147467259\r\n"),
              std::string::npos)
        << text;
  }
}

TEST_F(MatchHolePointsTest, RowFailuresAreLoggedToo) {
  SetPoints({{0.03, 0.04, 5}});
  run_.Open();
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  // The second SetCellNumber inside WriteHoleRow fails, yet the loop continues and logs it under
  // PT1 as a row error.
  sheet.failer.FailOn("SetCellNumber", 2);
  ASSERT_EQ(matchHolePoints(ctx, cad,
                            [this](RunContext& c, const HoleRow& r) { WriteHoleRow(c, sheet, r); }),
            StepResult::Continue);
  EXPECT_NE(LogText().find("[matchHolePoints] PT1 row error\r\nSetCellNumber failed\r"),
            std::string::npos)
      << LogText();
}

}  // namespace
}  // namespace verolin::testing
