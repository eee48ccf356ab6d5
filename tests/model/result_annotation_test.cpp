#include "model/result_annotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "fakes/fake_surfaces.h"
#include "hosts/host_error.h"
#include "hosts/ignore_host_failure.h"
#include "model/model_fixture.h"
#include "support/vec3_matchers.h"

namespace verolin::testing {
namespace {

// Rounding of a few multiplications on values of order 10 mm.
constexpr double kTol = 1e-12;

// A model with one plane z = 10 and one sphere, opened with the display update on.
std::unique_ptr<FakeRun> OpenRun(const std::string& unitName = "Millimeter") {
  auto r = std::make_unique<FakeRun>();
  r->cad.AddSurface("Surface.1", Plane({0, 0, 10}, {0, 0, 1}));
  r->cad.AddSurface("Surface.2", Sphere({0, 0, 0}, 5));
  r->cad.AddSurface("Surface.3", SurfaceGeometry{Plane({0, 0, 0}, {0, 0, 1}).project, nullptr});
  r->cad.unitName = unitName;
  r->ctx.settings.cDispUpdate = kDispUpdateOn;
  r->ctx.settings.scale = 10.0;
  r->ctx.settings.thickness = 3;
  r->Open();
  return r;
}

ElementHandle ResultPoint(FakeRun& r, const Vec3& mm) {
  return r.cad.AddPoint("Point." + std::to_string(r.cad.AllElements().size() + 1), mm);
}

DeviationLine OverLine() {
  DeviationLine line;
  line.footPoint = {3, 4, 10};
  line.footDir = Vec3{0, 0, 1};
  line.gosa = 0.12;
  line.judgeClass = JudgeClass::over;
  line.band = 4;
  return line;
}

TEST(ResultPointMarks, ColourAndSymbolFollowTheJudgement) {
  struct Case {
    const char* name;
    JudgeClass judgeClass;
    FakeRgb colour;
    int symbol;
  };
  const Case cases[] = {
      {"pass", JudgeClass::pass, {50, 255, 255}, 5},
      {"over", JudgeClass::over, {255, 255, 0}, 1},
      {"under", JudgeClass::under, {255, 50, 255}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = OpenRun();
    const ElementHandle p = ResultPoint(*r, {1, 2, 3});
    MarkResultPoint(r->cad, p, c.judgeClass);
    const FakeElement& e = r->cad.ElementOf(p);
    ASSERT_TRUE(e.colour.has_value());
    EXPECT_EQ(*e.colour, c.colour);
    EXPECT_EQ(e.symbol, c.symbol);
  }
}

TEST(ResultPointMarks, FailuresLeaveOnlyThatMarkMissingAndAreTold) {
  struct Case {
    const char* failing;
    bool coloured;
    int symbol;
  };
  const Case cases[] = {{"PointColour", false, 5}, {"PointSymbol", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    auto r = OpenRun();
    const ElementHandle p = ResultPoint(*r, {1, 2, 3});
    r->cad.failer.FailOn(c.failing);
    std::vector<std::string> told;
    const IgnoredFailureListener listener(
        [&](const HostError& e) { told.push_back(e.description()); });
    EXPECT_NO_THROW(MarkResultPoint(r->cad, p, JudgeClass::pass));
    EXPECT_EQ(r->cad.ElementOf(p).colour.has_value(), c.coloured);
    EXPECT_EQ(r->cad.ElementOf(p).symbol, c.symbol);
    EXPECT_EQ(told, std::vector<std::string>{std::string(c.failing) + " failed"});
  }
}

TEST(DeviationLineMarks, OverLineRunsTowardsTheMeasuredPointMagnified) {
  auto r = OpenRun();
  DrawDeviationLine(r->ctx, r->cad, OverLine());

  // What stays: the datum line and its end point, nothing else.
  const auto lines = r->cad.InSet(FakeKind::DatumLine);
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(lines.size(), 1U);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(r->cad.SetContents().size(), 3U + 2U);  // the three surfaces, the line and its end
  const FakeElement& line = *lines[0];
  const FakeElement& end = *points[0];
  // 0.12 x 10 = 1.2 units from the foot point.
  EXPECT_TRUE(Vec3Near(line.lineStart, {3, 4, 10}, kTol));
  EXPECT_TRUE(Vec3Near(line.lineEnd, {3, 4, 11.2}, kTol));
  EXPECT_TRUE(Vec3Near(end.point, {3, 4, 11.2}, kTol));
  EXPECT_EQ(line.lineType, 1);
  EXPECT_EQ(line.lineWidth, 3);
  EXPECT_EQ(end.symbol, 7);
  EXPECT_EQ(line.colour, (FakeRgb{60, 255, 130}));
  EXPECT_EQ(end.colour, (FakeRgb{60, 255, 130}));
}

TEST(DeviationLineMarks, SideAndColourFollowTheJudgementAndBand) {
  struct Case {
    const char* name;
    double gosa;
    JudgeClass judgeClass;
    int band;
    double scale;
    Vec3 end;
    FakeRgb colour;
  };
  // footDir (0, 0, 1) from the foot point (3, 4, 10).
  const Case cases[] = {
      {"far under is drawn away from the point",
       -0.3,
       JudgeClass::under,
       1,
       1.0,
       {3, 4, 9.7},
       {255, 50, 255}},
      {"near under", -0.12, JudgeClass::under, 2, 10.0, {3, 4, 8.8}, {50, 50, 255}},
      {"negative but passing keeps footDir",
       -0.05,
       JudgeClass::pass,
       3,
       10.0,
       {3, 4, 10.5},
       {50, 255, 255}},
      {"far over", 0.2, JudgeClass::over, 5, 10.0, {3, 4, 12}, {255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = OpenRun();
    r->ctx.settings.scale = c.scale;
    DeviationLine line = OverLine();
    line.gosa = c.gosa;
    line.judgeClass = c.judgeClass;
    line.band = c.band;
    DrawDeviationLine(r->ctx, r->cad, line);
    const auto lines = r->cad.InSet(FakeKind::DatumLine);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {3, 4, 10}, kTol));
    EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, c.end, kTol));
    EXPECT_EQ(lines[0]->colour, c.colour);
  }
}

TEST(DeviationLineMarks, InInchCoordinatesAreSentInMillimetres) {
  auto r = OpenRun("Inch");
  DeviationLine line = OverLine();
  line.footPoint = {1, 2, 3};  // inch
  line.gosa = 0.02;            // inch, x 10 = 0.2 inch = 5.08 mm
  DrawDeviationLine(r->ctx, r->cad, line);
  const auto lines = r->cad.InSet(FakeKind::DatumLine);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {25.4, 50.8, 76.2}, kTol));
  EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, {25.4, 50.8, 81.28}, kTol));
}

TEST(DeviationLineMarks, ALineTooShortForTheHostLeavesOnlyItsEndPoint) {
  auto r = OpenRun();
  r->ctx.settings.scale = 1.0;
  DeviationLine line = OverLine();
  line.gosa = 0.0002;  // 0.0002 mm: the host cannot join two so close points
  line.judgeClass = JudgeClass::pass;
  line.band = 3;
  EXPECT_NO_THROW(DrawDeviationLine(r->ctx, r->cad, line));
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0]->symbol, 7);
  EXPECT_EQ(points[0]->colour, (FakeRgb{50, 255, 255}));
  // Nothing broken was left behind: every element of the set has its geometry.
  for (const FakeElement* e : r->cad.SetContents()) EXPECT_TRUE(e->computed) << e->name;
}

TEST(DeviationLineMarks, APointOnItsSurfaceIsDrawnAlongTheSurfaceNormal) {
  auto r = OpenRun();
  DeviationLine line;
  line.footPoint = {0, 3, 4};  // on the sphere of radius 5; normal (0, 0.6, 0.8)
  line.surface = SurfacesNamed(r->cad, {"Surface.2"}).front().element;
  line.gosa = -0.5;
  line.judgeClass = JudgeClass::under;
  line.band = 1;
  r->ctx.settings.scale = 2.0;
  const std::size_t before = r->cad.AllElements().size();
  DrawDeviationLine(r->ctx, r->cad, line);

  const auto lines = r->cad.InSet(FakeKind::DatumLine);
  ASSERT_EQ(lines.size(), 1U);
  // Under: 0.5 x 2 = 1 unit against the outward normal.
  EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {0, 3, 4}, kTol));
  EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, {0, 2.4, 3.2}, kTol));
  EXPECT_EQ(r->cad.AllElements().size(), before + 2);  // the line and its end point only
}

TEST(DeviationLineMarks, WithoutANormalAPointOnItsSurfaceGetsNoLine) {
  auto r = OpenRun();
  DeviationLine line;
  line.footPoint = {1, 1, 0};
  line.surface = SurfacesNamed(r->cad, {"Surface.3"}).front().element;  // the host has no normal
  line.gosa = -0.5;
  line.judgeClass = JudgeClass::under;
  line.band = 1;
  const std::size_t before = r->cad.AllElements().size();
  EXPECT_NO_THROW(DrawDeviationLine(r->ctx, r->cad, line));
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_TRUE(r->cad.InSet(FakeKind::Point).empty());
  EXPECT_EQ(r->cad.AllElements().size(), before);
}

TEST(DeviationLineMarks, AFailingDetailNeverEscapesAndLeavesTheRestDrawn) {
  struct Case {
    const char* failing;
    bool endPoint;
    bool line;
    bool styled;  // line type, width and end symbol
    bool coloured;
  };
  const Case cases[] = {
      {"DeviationEndPoint", false, false, false, false},
      {"DeviationLineJoin", true, false, true, true},
      {"DeviationLineStyle", true, true, false, true},
      {"DeviationEndSymbol", true, true, false, true},
      {"DeviationColour", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    auto r = OpenRun();
    r->cad.failer.FailOn(c.failing);
    EXPECT_NO_THROW(DrawDeviationLine(r->ctx, r->cad, OverLine()));
    const auto points = r->cad.InSet(FakeKind::Point);
    const auto lines = r->cad.InSet(FakeKind::DatumLine);
    ASSERT_EQ(points.size(), c.endPoint ? 1U : 0U);
    ASSERT_EQ(lines.size(), c.line ? 1U : 0U);
    const std::string failing = c.failing;
    if (c.endPoint) {
      EXPECT_EQ(points[0]->symbol, failing == "DeviationEndSymbol" ? 0 : 7);
      EXPECT_EQ(points[0]->colour.has_value(), c.coloured);
    }
    if (c.line) {
      EXPECT_EQ(lines[0]->lineWidth, failing == "DeviationLineStyle" ? 0 : 3);
      EXPECT_EQ(lines[0]->colour.has_value(), c.coloured);
    }
    // Only an end point that could not be made is counted as a line left out.
    EXPECT_EQ(r->ctx.deviationLinesLeftOut, c.endPoint ? 0 : 1);
  }
}

// The end point is refused (out of range); no stale handle may stand in for it afterwards.
TEST(DeviationLineMarks, RefusedEndPointLeavesNoLineAndIsLogged) {
  auto r = OpenRun();
  const std::string logPath = ::testing::TempDir() + "verolin_refused_end.log";
  r->log.Open(logPath);
  r->cad.failer.FailOn("DeviationEndPoint");
  EXPECT_EQ(r->ctx.deviationLinesLeftOut, 0);
  DrawDeviationLine(r->ctx, r->cad, OverLine());
  // Counted for the end message.
  EXPECT_EQ(r->ctx.deviationLinesLeftOut, 1);
  EXPECT_EQ(r->cad.failer.CountOf("DeviationLineJoin"), 0);
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_TRUE(r->cad.InSet(FakeKind::Point).empty());
  r->log.Close();
  std::ifstream in(logPath, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("偏差線の終点(3, 4, 11.2)を作成できません。偏差線を省略しました。\r\n"),
            std::string::npos)
      << log;
}

TEST(DeviationLineMarks, CreateLineFailureKeepsTheEndPoint) {
  auto r = OpenRun();
  r->cad.failer.FailOn("DeviationLineJoin");
  DrawDeviationLine(r->ctx, r->cad, OverLine());
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(points.size(), 1U);  // the end point is kept
  EXPECT_TRUE(Vec3Near(points[0]->point, {3, 4, 11.2}, kTol));
  EXPECT_EQ(points[0]->symbol, 7);
  EXPECT_EQ(points[0]->colour, (FakeRgb{60, 255, 130}));
}

TEST(AnnotationMarks, TextLeaderFontViewAndColour) {
  struct Case {
    const char* name;
    JudgeClass judgeClass;
    std::int16_t hikidasi;
    FakeRgb colour;
    int leaders;
  };
  const Case cases[] = {
      {"pass with leader", JudgeClass::pass, 1, {255, 255, 255}, 1},
      {"over without leader", JudgeClass::over, 0, {255, 0, 0}, 0},
      {"under with leader", JudgeClass::under, 1, {255, 50, 255}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = OpenRun();
    r->ctx.textAttributes = TextAttributes{3.5, "MS UI Gothic", c.hikidasi};
    const ElementHandle p = ResultPoint(*r, {1, 2, 3});
    AnnotateResultPoint(r->ctx, r->cad, p, "PT12", c.judgeClass);

    ASSERT_EQ(r->cad.annotations().size(), 1U);
    const FakeAnnotation& a = r->cad.annotations()[0];
    EXPECT_EQ(a.anchorElement, p.id);
    EXPECT_EQ(a.annotationSet, 1);
    EXPECT_TRUE(a.leaderRequested);
    EXPECT_TRUE(Vec3Near(a.position, {0, 0, 0}, 0.0));
    EXPECT_EQ(a.text, "PT12");
    EXPECT_EQ(a.movedTo, std::make_pair(12.5, -4.0));
    EXPECT_EQ(a.leaderCount, c.leaders);
    EXPECT_EQ(a.fontName, "MS UI Gothic");
    EXPECT_EQ(a.fontNameRange, std::make_pair(0, 0));
    EXPECT_EQ(a.fontSize, 3.5);
    EXPECT_EQ(a.fontSizeRange, std::make_pair(0, 0));
    EXPECT_EQ(a.view, 1);
    EXPECT_EQ(a.colour, c.colour);
  }
}

TEST(AnnotationMarks, ANoteNotPlacedPropagatesAMissingDetailIsIgnored) {
  struct Case {
    const char* failing;
    bool propagates;
  };
  const Case cases[] = {
      {"Note", true},      {"NoteLeader", false}, {"NoteFont", false},
      {"NoteSize", false}, {"NoteView", false},   {"NoteColour", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    auto r = OpenRun();
    r->ctx.textAttributes = TextAttributes{2.0, "Arial", 0};
    const ElementHandle p = ResultPoint(*r, {1, 2, 3});
    r->cad.failer.FailOn(c.failing);
    std::vector<std::string> told;
    const IgnoredFailureListener listener(
        [&](const HostError& e) { told.push_back(e.description()); });
    if (c.propagates) {
      EXPECT_THROW(AnnotateResultPoint(r->ctx, r->cad, p, "PT1", JudgeClass::pass), HostError);
      EXPECT_TRUE(r->cad.annotations().empty());
      EXPECT_TRUE(told.empty());
    } else {
      EXPECT_NO_THROW(AnnotateResultPoint(r->ctx, r->cad, p, "PT1", JudgeClass::pass));
      // Every other detail was still given.
      ASSERT_EQ(r->cad.annotations().size(), 1U);
      const FakeAnnotation& a = r->cad.annotations()[0];
      EXPECT_EQ(a.text, "PT1");
      const std::string failing = c.failing;
      EXPECT_EQ(a.leaderCount, failing == "NoteLeader" ? 1 : 0);
      EXPECT_EQ(a.fontName, failing == "NoteFont" ? "" : "Arial");
      EXPECT_EQ(a.fontSize, failing == "NoteSize" ? 0.0 : 2.0);
      EXPECT_EQ(a.view, failing == "NoteView" ? 0 : 1);
      EXPECT_EQ(a.colour.has_value(), failing != "NoteColour");
      EXPECT_EQ(told, std::vector<std::string>{failing + " failed"});
    }
  }
}

}  // namespace
}  // namespace verolin::testing
