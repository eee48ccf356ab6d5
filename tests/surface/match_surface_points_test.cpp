/*
 * Tests matchSurfacePoints, which places each measured point as a result point, matches it to a
 * surface, judges it and optionally draws a deviation line and a name note. It then hands a
 * PointResult and the context to a row callback. The fixture's cad object serves as all three
 * ports, and the callback records each row with the row cursor it saw. The loop shows progress,
 * processes UI events and asks before honouring Cancel. Failures placing points, notes or rows
 * propagate as HostError; point-colour and line-join failures are ignored.
 */
#include "surface/match_surface_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "fakes/fake_surfaces.h"
#include "hosts/host_error.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"
#include "workbook/write_surface_row.h"

namespace verolin::testing {
namespace {

// Differences of a few decimal values such as 0.55 - 0.5.
constexpr double kTol = 1e-12;

// One callback call: the row cursor at that moment and the result handed over.
struct WrittenRow {
  int resultRow = 0;
  PointResult result;
};

class MatchSurfacePointsTest : public ModelFixture {
 protected:
  // Probe 0.5 with limits ±0.1, and scale 10, which sets deviation line length (0.05 x 10 = 0.5).
  // The line, name note and expected point are all off here; tests switch on only what they check.
  MatchSurfacePointsTest() {
    RunSettings& s = ctx.settings;
    s.probe = 0.5;
    s.limitMin = -0.1;
    s.limitMax = 0.1;
    s.scale = 10.0;
    s.thickness = 2;
    s.cGosahojyo = kGosahojyoOff;
    s.cDispUpdate = kDispUpdateOff;
    s.cKitaiti = kKitaitiOff;
    ctx.textAttributes = TextAttributes{2.5, "Arial", 1};
    // Surface.1 is the plane z = 0 with normal +Z; Surface.2 is the plane x = 100 with normal +X.
    cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    cad.AddSurface("Surface.2", Plane({100, 0, 0}, {1, 0, 0}));
  }

  // Keeps ptCnt equal to the number of points so the two never disagree.
  void SetPoints(const std::vector<Vec3>& points) {
    ctx.points.ptData = points;
    ctx.points.ptCnt = static_cast<int>(points.size());
  }

  // Opens the model, takes both surfaces and runs the loop.
  StepResult Match() {
    // The model is opened before SurfacesNamed looks the surfaces up in it.
    run_.Open();
    // Only what the loop itself shows counts.
    ui.progressValues.clear();
    ui.processEventsCount = 0;
    ctx.surfaces = SurfacesNamed(cad, {"Surface.1", "Surface.2"});
    // Row cursor starts at kFirstResultRow; the expected rows show that is 15.
    ctx.resultRow = kFirstResultRow;
    ctx.passCount = 0;
    return matchSurfacePoints(ctx, cad, cad, cad, [this](RunContext& c, const PointResult& r) {
      rows.push_back({c.resultRow, r});
    });
  }

  // Result points: points of the set other than deviation-line end points (symbol 7).
  std::vector<const FakeElement*> ResultPoints() const {
    std::vector<const FakeElement*> out;
    for (const FakeElement* e : cad.InSet(FakeKind::Point)) {
      // Deviation-line end points carry symbol 7 and are dropped here.
      if (e->symbol != 7) out.push_back(e);
    }
    return out;
  }

  std::vector<WrittenRow> rows;
};

// P1 passes on Surface.1, P2 is over on Surface.2, P3 under on Surface.1.
const std::vector<Vec3> kThreePoints = {{10, 10, 0.55}, {99.3, 5, 50}, {20, 20, 0.3}};

// The deviation is distance minus probe. P1 gives 0.55 - 0.5 = 0.05, a pass. P2 is 0.7 from x =
// 100, giving 0.2, far over. P3 gives 0.3 - 0.5 = -0.2, far under.
TEST_F(MatchSurfacePointsTest, ThreePointsTwoSurfaces) {
  SetPoints(kThreePoints);
  EXPECT_EQ(Match(), StepResult::Continue);

  ASSERT_EQ(rows.size(), 3U);
  struct Expected {
    int row;
    const char* ptName;
    double gosa;
    const char* mark;
    JudgeClass judgeClass;
    const char* surface;
    FakeRgb colour;
    int symbol;
  };
  // Pass gives colour (50, 255, 255) and symbol 5. Far over gives (255, 255, 0), far under (255,
  // 50, 255), both with symbol 1.
  const Expected expected[] = {
      {15, "PT1", 0.05, "○", JudgeClass::pass, "Surface.1", {50, 255, 255}, 5},
      {16, "PT2", 0.2, "×", JudgeClass::over, "Surface.2", {255, 255, 0}, 1},
      {17, "PT3", -0.2, "×", JudgeClass::under, "Surface.1", {255, 50, 255}, 1},
  };
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 3U);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].ptName);
    const PointResult& r = rows[i].result;
    EXPECT_EQ(rows[i].resultRow, expected[i].row);
    EXPECT_EQ(r.pointNumber, i + 1);
    EXPECT_EQ(r.ptName, expected[i].ptName);
    EXPECT_TRUE(Vec3Near(r.measured, kThreePoints[i], 0.0));
    EXPECT_NEAR(r.gosa, expected[i].gosa, kTol);
    EXPECT_EQ(r.mark, expected[i].mark);
    EXPECT_EQ(r.judgeClass, expected[i].judgeClass);
    EXPECT_EQ(r.minSurName, expected[i].surface);
    EXPECT_FALSE(r.expectedPoint.has_value());
    EXPECT_TRUE(Vec3Near(points[i]->point, kThreePoints[i], 0.0));
    EXPECT_EQ(points[i]->colour, expected[i].colour);
    EXPECT_EQ(points[i]->symbol, expected[i].symbol);
  }
  // After three rows from 15 the cursor points at the next free row, 18.
  EXPECT_EQ(ctx.resultRow, 18);
  // Only P1 is a pass, so passCount is 1.
  EXPECT_EQ(ctx.passCount, 1);
  EXPECT_EQ(ui.progressTexts, (std::vector<std::string>{"[ Step 7 ]  照合中   ( 1 /  3 )",
                                                        "[ Step 7 ]  照合中   ( 2 /  3 )",
                                                        "[ Step 7 ]  照合中   ( 3 /  3 )"}));
  // Progress reaches 90 over the points: 90 x 1/3 = 30, then 60, then 90.
  EXPECT_EQ(ui.progressValues, (std::vector<float>{30.0F, 60.0F, 90.0F}));
  EXPECT_FLOAT_EQ(ctx.progress, 90.0F);
  EXPECT_TRUE(ui.messages.empty());
  // Display update off: no annotation, and nothing but the result points was added.
  EXPECT_TRUE(cad.annotations().empty());
  // The set holds the two surfaces plus three result points.
  EXPECT_EQ(cad.SetContents().size(), 2U + 3U);
}

// The measured points are in the working frame's coordinates and must be mapped into the model
// before placing.
TEST_F(MatchSurfacePointsTest, PointsArePlacedThroughTheWorkingFrame) {
  SetPoints({{1, 2, 3}});
  cad.SetAxisSystems({AxisSystem("Axis System.1", true)});
  run_.Open();
  ctx.workingFrame.axisVecX = {0, 1, 0};
  ctx.workingFrame.axisVecY = {-1, 0, 0};
  ctx.workingFrame.axisOrigin = {5, 5, 5};
  ctx.surfaces = SurfacesNamed(cad, {"Surface.1"});
  ctx.settings.cKitaiti = kKitaitiOn;
  matchSurfacePoints(ctx, cad, cad, cad, [this](RunContext& c, const PointResult& r) {
    rows.push_back({c.resultRow, r});
  });
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 1U);
  // (5, 5, 5) + 1·(0, 1, 0) + 2·(-1, 0, 0) + 3·(0, 0, 1) = (3, 6, 8), with Z left as set by
  // default.
  EXPECT_TRUE(Vec3Near(points[0]->point, {3, 6, 8}, 0.0));
  ASSERT_EQ(rows.size(), 1U);
  // The reported measured point stays in frame coordinates; only the placed point is in model
  // coordinates.
  EXPECT_TRUE(Vec3Near(rows[0].result.measured, {1, 2, 3}, 0.0));
  EXPECT_NEAR(rows[0].result.gosa, 8 - 0.5, kTol);
  // Foot (3, 6, 0) moved 0.5 up is (3, 6, 0.5): frame (1, 2, -4.5).
  ASSERT_TRUE(rows[0].result.expectedPoint.has_value());
  EXPECT_TRUE(Vec3Near(*rows[0].result.expectedPoint, {1, 2, -4.5}, kTol));
}

TEST_F(MatchSurfacePointsTest, InchPointsArePlacedInMillimetres) {
  SetPoints({{1, 2, 3}});
  cad.unitName = "Inch";
  cad.AddSurface("Surface.3", Plane({0, 0, 50.8}, {0, 0, 1}));
  run_.Open();
  ctx.surfaces = SurfacesNamed(cad, {"Surface.3"});
  matchSurfacePoints(ctx, cad, cad, cad, [this](RunContext& c, const PointResult& r) {
    rows.push_back({c.resultRow, r});
  });
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 1U);
  // The inch point (1, 2, 3) is placed at 25.4 times each value.
  EXPECT_TRUE(Vec3Near(points[0]->point, {25.4, 50.8, 76.2}, kTol));
  ASSERT_EQ(rows.size(), 1U);
  // The plane sits at 50.8 mm, which is 2 inches, while the point is at 3.
  EXPECT_NEAR(rows[0].result.gosa, 1.0 - 0.5, kTol);  // one inch away, probe 0.5 inch
}

TEST_F(MatchSurfacePointsTest, APointWithoutSurfaceIsJudgedOverWithTheSentinel) {
  SetPoints({{0, 0, 0}});
  // The sphere's centre is equally far from every surface point, so no foot point is found.
  cad.AddSurface("Surface.9", Sphere({0, 0, 0}, 3));  // the centre has no foot point
  ctx.settings.cGosahojyo = kGosahojyoOn;
  ctx.settings.cKitaiti = kKitaitiOn;
  run_.Open();
  ctx.surfaces = SurfacesNamed(cad, {"Surface.9"});
  matchSurfacePoints(ctx, cad, cad, cad, [this](RunContext& c, const PointResult& r) {
    rows.push_back({c.resultRow, r});
  });
  ASSERT_EQ(rows.size(), 1U);
  const PointResult& r = rows[0].result;
  EXPECT_EQ(r.gosa, 9999.0);
  EXPECT_EQ(r.mark, "×");
  EXPECT_EQ(r.judgeClass, JudgeClass::over);
  EXPECT_EQ(r.minSurName, "");
  EXPECT_FALSE(r.expectedPoint.has_value());
  EXPECT_EQ(ctx.passCount, 0);
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0]->colour, (FakeRgb{255, 255, 0}));
  EXPECT_EQ(points[0]->symbol, 1);
  // With no foot point no line is drawn, even with the line setting on.
  EXPECT_TRUE(cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_EQ(cad.failer.CountOf("DeviationEndPoint"), 0);  // no line was asked for
}

TEST_F(MatchSurfacePointsTest, APointsMarksAreDrawnBeforeItsRowIsWritten) {
  SetPoints({{10, 10, 0.55}});
  ctx.settings.cGosahojyo = kGosahojyoOn;
  ctx.settings.cDispUpdate = kDispUpdateOn;
  run_.Open();
  ctx.surfaces = SurfacesNamed(cad, {"Surface.1", "Surface.2"});
  // Counted after Open so only what the loop adds is compared.
  const std::size_t elementsBefore = cad.AllElements().size();
  // What the model holds when the row is written.
  struct Drawn {
    std::size_t lines = 0;
    std::size_t notes = 0;
    std::optional<FakeRgb> pointColour;
  };
  std::vector<Drawn> atRow;
  // Records what the model holds when the callback runs, to show lines, notes and colour already
  // exist.
  matchSurfacePoints(ctx, cad, cad, cad, [&](RunContext&, const PointResult&) {
    const auto points = ResultPoints();
    atRow.push_back({cad.InSet(FakeKind::DatumLine).size(), cad.annotations().size(),
                     points.empty() ? std::nullopt : points.back()->colour});
  });
  ASSERT_EQ(atRow.size(), 1U);
  EXPECT_EQ(atRow[0].lines, 1U);
  EXPECT_EQ(atRow[0].notes, 1U);
  EXPECT_EQ(atRow[0].pointColour, (FakeRgb{50, 255, 255}));

  // The result point was placed before the search, which asked the geometry port once per
  // surface and made nothing in the model.
  const auto points = ResultPoints();
  ASSERT_EQ(points.size(), 1U);
  const auto calls = cad.failer.calls();
  // FootSurfaceReference calls are counted only from the first placement on, to show the search
  // follows it.
  const auto placed = std::find(calls.begin(), calls.end(), "PlaceResultPoint");
  ASSERT_NE(placed, calls.end());
  // Two calls, one per surface in ctx.surfaces.
  EXPECT_EQ(std::count(placed, calls.end(), "FootSurfaceReference"), 2);
  // The result point, the line's end point and the line.
  EXPECT_EQ(cad.AllElements().size(), elementsBefore + 3);
  // The line: 0.05 x 10 = 0.5 up from the foot point, within the band.
  const auto lines = cad.InSet(FakeKind::DatumLine);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {10, 10, 0}, kTol));
  EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, {10, 10, 0.5}, kTol));
  EXPECT_EQ(lines[0]->colour, (FakeRgb{50, 255, 255}));
  ASSERT_EQ(cad.annotations().size(), 1U);
  EXPECT_EQ(cad.annotations()[0].text, "PT1");
  EXPECT_EQ(cad.annotations()[0].anchorElement, points[0]->id);
  EXPECT_EQ(cad.annotations()[0].colour, (FakeRgb{255, 255, 255}));
}

TEST_F(MatchSurfacePointsTest, DisplayUpdateAnnotatesEveryPointWithItsName) {
  SetPoints(kThreePoints);
  ctx.settings.cDispUpdate = kDispUpdateOn;
  Match();
  ASSERT_EQ(cad.annotations().size(), 3U);
  EXPECT_EQ(cad.annotations()[0].text, "PT1");
  EXPECT_EQ(cad.annotations()[1].text, "PT2");
  EXPECT_EQ(cad.annotations()[2].text, "PT3");
  EXPECT_EQ(cad.annotations()[1].colour, (FakeRgb{255, 0, 0}));
  EXPECT_EQ(cad.annotations()[2].colour, (FakeRgb{255, 50, 255}));
}

TEST_F(MatchSurfacePointsTest, APointOnItsSurfaceDrawsItsLineAlongTheNormal) {
  // Deviation 0.0002 - 0.5 = -0.4998, so the line must take its direction from the surface normal.
  SetPoints({{10, 10, 0.0002}});
  ctx.settings.cGosahojyo = kGosahojyoOn;
  Match();
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_NEAR(rows[0].result.gosa, -0.4998, kTol);
  EXPECT_EQ(rows[0].result.judgeClass, JudgeClass::under);
  const auto lines = cad.InSet(FakeKind::DatumLine);
  ASSERT_EQ(lines.size(), 1U);
  // Under: against the plane normal (0, 0, 1), 0.4998 x 10 long, far under colour.
  EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {10, 10, 0}, kTol));
  // Negative deviation draws against the normal: 0 - 0.4998 x 10 = -4.998.
  EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, {10, 10, -4.998}, kTol));
  EXPECT_EQ(lines[0]->colour, (FakeRgb{255, 50, 255}));
}

TEST_F(MatchSurfacePointsTest, DesignValuesGiveTheExpectedPoint) {
  SetPoints({{10, 10, 0.55}, {99.3, 5, 50}});
  ctx.settings.cKitaiti = kKitaitiOn;
  Match();
  ASSERT_EQ(rows.size(), 2U);
  ASSERT_TRUE(rows[0].result.expectedPoint.has_value());
  // Foot (10, 10, 0) moved 0.5 towards the point along +Z. The frame is the default, so values
  // match the model.
  EXPECT_TRUE(Vec3Near(*rows[0].result.expectedPoint, {10, 10, 0.5}, kTol));
  ASSERT_TRUE(rows[1].result.expectedPoint.has_value());
  // Foot (100, 5, 50) moved 0.5 towards the point at x = 99.3, along -X.
  EXPECT_TRUE(Vec3Near(*rows[1].result.expectedPoint, {99.5, 5, 50}, kTol));
}

TEST_F(MatchSurfacePointsTest, CancelAnsweredYesEndsAfterThePoint) {
  SetPoints({{10, 10, 0.55}, {10, 11, 0.55}, {10, 12, 0.55}, {10, 13, 0.55}, {10, 14, 0.55}});
  // Two event passes per point: the third is the first of point 2.
  ui.onProcessEvents = [this](int n) {
    if (n == 3) app.cancelRequest = kCancelOn;
  };
  // The scripted answer queue gives Yes to the one question asked.
  ui.answers = {MessageAnswer::Yes};
  EXPECT_EQ(Match(), StepResult::EndRun);
  // The flag is raised while point 2 is handled. Point 2 still gets its row, and the run ends
  // before point 3.
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].resultRow, 15);
  EXPECT_EQ(rows[1].resultRow, 16);
  EXPECT_EQ(ResultPoints().size(), 2U);
  ASSERT_EQ(ui.messages.size(), 1U);
  EXPECT_EQ(ui.messages[0].title, "Verolin");
  EXPECT_EQ(ui.messages[0].text, "キャンセルが押されました、処理を中断してもよろしいですか？");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
}

TEST_F(MatchSurfacePointsTest, CancelAnsweredNoGoesOnAndClearsTheFlag) {
  SetPoints({{10, 10, 0.55}, {10, 11, 0.55}, {10, 12, 0.55}, {10, 13, 0.55}, {10, 14, 0.55}});
  ui.onProcessEvents = [this](int n) {
    if (n == 3) app.cancelRequest = kCancelOn;
  };
  ui.answers = {MessageAnswer::No};
  EXPECT_EQ(Match(), StepResult::Continue);
  // No lets all five points through, and the cleared flag stops the question repeating.
  EXPECT_EQ(rows.size(), 5U);
  EXPECT_EQ(ui.messages.size(), 1U);  // not asked again until Cancel is pressed again
  EXPECT_TRUE(app.cancelRequest.empty());
}

TEST_F(MatchSurfacePointsTest, AFailurePlacingTheResultPointStopsTheRun) {
  struct Case {
    const char* name;
    const char* dispUpdate;
    const char* call;
    int nth;
  };
  const Case cases[] = {
      {"placing, display off", kDispUpdateOff, "PlaceResultPoint", 2},
      {"placing, display on", kDispUpdateOn, "PlaceResultPoint", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh run per case so failure counts and model contents do not carry over.
    FakeRun r;
    r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
    r.cad.AddSurface("Surface.2", Plane({100, 0, 0}, {1, 0, 0}));
    r.ctx.settings.cDispUpdate = c.dispUpdate;
    r.ctx.points.ptData = kThreePoints;
    r.ctx.points.ptCnt = 3;
    r.Open();
    r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1", "Surface.2"});
    int written = 0;
    // nth 2 fails only the second placement, so one row is written first.
    r.cad.failer.FailOn(c.call, c.nth);
    EXPECT_THROW(matchSurfacePoints(r.ctx, r.cad, r.cad, r.cad,
                                    [&](RunContext&, const PointResult&) { ++written; }),
                 HostError);
    EXPECT_EQ(written, 1);
  }
}

TEST_F(MatchSurfacePointsTest, AnnotationAndRowFailuresStopTheRun) {
  SetPoints(kThreePoints);
  ctx.settings.cDispUpdate = kDispUpdateOn;
  cad.failer.FailOn("Note", 2);
  // The second note fails, so only the first point's row gets written.
  EXPECT_THROW(Match(), HostError);
  EXPECT_EQ(rows.size(), 1U);

  FakeRun r;
  r.cad.AddSurface("Surface.1", Plane({0, 0, 0}, {0, 0, 1}));
  r.ctx.points.ptData = kThreePoints;
  r.ctx.points.ptCnt = 3;
  r.Open();
  r.ctx.surfaces = SurfacesNamed(r.cad, {"Surface.1"});
  EXPECT_THROW(matchSurfacePoints(r.ctx, r.cad, r.cad, r.cad,
                                  [](RunContext&, const PointResult&) {
                                    throw HostError("row could not be written", 1004);
                                  }),
               HostError);
  // A throwing row writer on the first point leaves no progress text, so progress for a point is
  // shown only after its row.
  EXPECT_TRUE(r.ui.progressTexts.empty());
}

TEST_F(MatchSurfacePointsTest, MarkFailuresAreIgnored) {
  SetPoints(kThreePoints);
  ctx.settings.cGosahojyo = kGosahojyoOn;
  // No call number is given; no line survives, so every join fails here.
  cad.failer.FailOn("PointColour");
  cad.failer.FailOn("DeviationLineJoin");
  EXPECT_EQ(Match(), StepResult::Continue);
  EXPECT_EQ(rows.size(), 3U);
  EXPECT_EQ(ResultPoints().size(), 3U);
  // The symbol is still set though colouring failed, so the two marks are applied separately.
  EXPECT_EQ(ResultPoints()[0]->symbol, 5);
  EXPECT_FALSE(ResultPoints()[0]->colour.has_value());
  EXPECT_TRUE(cad.InSet(FakeKind::DatumLine).empty());
  // Three result points plus the three line end points, made before the failing join.
  EXPECT_EQ(cad.InSet(FakeKind::Point).size(), 3U + 3U);  // the lines' end points stay
}

TEST_F(MatchSurfacePointsTest, TheWorkbookRowWriterFillsOneRowPerPointFrom15) {
  SetPoints(kThreePoints);
  run_.Open();
  ctx.surfaces = SurfacesNamed(cad, {"Surface.1", "Surface.2"});
  // The writer needs a sheet handle in the context before it can fill rows.
  ctx.workbook.sheet = SheetHandle{1};
  EXPECT_EQ(matchSurfacePoints(
                ctx, cad, cad, cad,
                [this](RunContext& c, const PointResult& r) { WriteSurfaceRow(c, sheet, r); }),
            StepResult::Continue);
  // Column 5 holds the deviation, 6 the mark, 7 the point name and 8 the surface name.
  EXPECT_NEAR(sheet.NumberAt(15, 5), 0.05, kTol);
  EXPECT_EQ(sheet.TextAt(15, 6), "○");
  EXPECT_EQ(sheet.TextAt(15, 7), "PT1");
  EXPECT_EQ(sheet.TextAt(16, 8), "Surface.2");
  EXPECT_EQ(sheet.TextAt(17, 6), "×");
  // Only rows 15 to 17 are filled; row 18 stays empty.
  EXPECT_EQ(sheet.TextAt(18, 7), "");
  EXPECT_EQ(ctx.resultRow, 18);
}

}  // namespace
}  // namespace verolin::testing
