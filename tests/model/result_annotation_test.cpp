#include "model/result_annotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "fakes/fake_surfaces.h"
#include "hosts/host_error.h"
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
  const ElementHandle p = r.cad.CreatePointXYZ(r.ctx.model.shapeFactory, mm.X, mm.Y, mm.Z);
  r.cad.AppendShape(r.ctx.model.geomSet, p);
  return p;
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

const std::vector<std::string> kDeviationLineCalls = {
    // foot point
    "CreatePointXYZ", "AppendShape", "UpdateElement", "UpdatePart",
    // end point
    "CreatePointXYZ", "AppendShape", "UpdateElement", "UpdatePart",
    // construction line
    "MakeReference", "MakeReference", "CreateLinePtPt", "AppendShape", "UpdateElement",
    "UpdatePart",
    // datum line, construction line deleted
    "MakeReference", "CreateDatumLine", "AppendShape", "UpdateElement", "UpdatePart", "DeleteShape",
    // line type and width
    "SelectionClear", "SelectionAdd", "VisPropertiesOf", "SetLineType", "SetLineWidth",
    "UpdatePart",
    // end point symbol
    "SelectionClear", "SelectionAdd", "VisPropertiesOf", "SetPointSymbol", "UpdatePart",
    // colour of end point and line together
    "SelectionClear", "SelectionAdd", "SelectionAdd", "VisPropertiesOf", "SetElementColour",
    "UpdatePart",
    // foot point deleted
    "DeleteShape"};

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
    const std::size_t start = r->cad.failer.calls().size();
    MarkResultPoint(r->ctx, p, c.judgeClass);
    const FakeElement& e = r->cad.ElementOf(p);
    ASSERT_TRUE(e.colour.has_value());
    EXPECT_EQ(*e.colour, c.colour);
    EXPECT_EQ(e.symbol, c.symbol);
    EXPECT_EQ(
        r->CallsFrom(start),
        (std::vector<std::string>{
            "SelectionClear", "SelectionAdd", "VisPropertiesOf", "SetElementColour", "UpdatePart",
            "SelectionClear", "SelectionAdd", "VisPropertiesOf", "SetPointSymbol", "UpdatePart"}));
  }
}

TEST(ResultPointMarks, FailuresLeaveOnlyThatMarkMissing) {
  auto r = OpenRun();
  const ElementHandle p = ResultPoint(*r, {1, 2, 3});
  r->cad.failer.FailOn("SetElementColour");
  EXPECT_NO_THROW(MarkResultPoint(r->ctx, p, JudgeClass::pass));
  EXPECT_FALSE(r->cad.ElementOf(p).colour.has_value());
  EXPECT_EQ(r->cad.ElementOf(p).symbol, 5);

  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    auto s = OpenRun();
    const ElementHandle q = ResultPoint(*s, {1, 2, 3});
    s->cad.failer.FailAtCall(static_cast<int>(s->cad.failer.calls().size()) + n);
    EXPECT_NO_THROW(MarkResultPoint(s->ctx, q, JudgeClass::over));
  }
}

TEST(DeviationLineMarks, OverLineRunsTowardsTheMeasuredPointMagnified) {
  auto r = OpenRun();
  const std::size_t start = r->cad.failer.calls().size();
  DrawDeviationLine(r->ctx, OverLine());
  EXPECT_EQ(r->CallsFrom(start), kDeviationLineCalls);

  // What stays: the datum line and its end point, nothing else.
  const auto lines = r->cad.InSet(FakeKind::DatumLine);
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(lines.size(), 1U);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_TRUE(r->cad.InSet(FakeKind::LinePtPt).empty());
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
    DrawDeviationLine(r->ctx, line);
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
  DrawDeviationLine(r->ctx, line);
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
  EXPECT_NO_THROW(DrawDeviationLine(r->ctx, line));
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_TRUE(r->cad.InSet(FakeKind::LinePtPt).empty());
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(points.size(), 1U);
  EXPECT_EQ(points[0]->symbol, 7);
  EXPECT_EQ(points[0]->colour, (FakeRgb{50, 255, 255}));
  // Nothing broken was left behind: the part still updates.
  EXPECT_NO_THROW(r->cad.UpdatePart(r->ctx.model.part));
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
  const std::size_t start = r->cad.failer.calls().size();
  DrawDeviationLine(r->ctx, line);

  std::vector<std::string> expected = kDeviationLineCalls;
  // The normal line is copied into a datum line, whose direction is read; both go again.
  const std::vector<std::string> normal = {
      "MakeReference", "MakeReference", "CreateNormalLine", "AppendShape", "UpdateElement",
      "UpdatePart",    "MakeReference", "CreateDatumLine",  "AppendShape", "UpdateElement",
      "UpdatePart",    "DeleteShape",   "GetDirection",     "DeleteShape"};
  expected.insert(expected.begin() + 4, normal.begin(), normal.end());
  EXPECT_EQ(r->CallsFrom(start), expected);

  const auto lines = r->cad.InSet(FakeKind::DatumLine);
  ASSERT_EQ(lines.size(), 1U);
  // Under: 0.5 x 2 = 1 unit against the outward normal.
  EXPECT_TRUE(Vec3Near(lines[0]->lineStart, {0, 3, 4}, kTol));
  EXPECT_TRUE(Vec3Near(lines[0]->lineEnd, {0, 2.4, 3.2}, kTol));
  EXPECT_TRUE(r->cad.InSet(FakeKind::NormalLine).empty());
}

TEST(DeviationLineMarks, WithoutANormalAPointOnItsSurfaceGetsNoLine) {
  auto r = OpenRun();
  DeviationLine line;
  line.footPoint = {1, 1, 0};
  line.surface = SurfacesNamed(r->cad, {"Surface.3"}).front().element;  // the host has no normal
  line.gosa = -0.5;
  line.judgeClass = JudgeClass::under;
  line.band = 1;
  EXPECT_NO_THROW(DrawDeviationLine(r->ctx, line));
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  EXPECT_TRUE(r->cad.InSet(FakeKind::Point).empty());
  EXPECT_TRUE(r->cad.InSet(FakeKind::NormalLine).empty());
}

TEST(DeviationLineMarks, AFailingCallNeverEscapesNorLeavesAConstructionLine) {
  for (std::size_t n = 1; n <= kDeviationLineCalls.size(); ++n) {
    SCOPED_TRACE(kDeviationLineCalls[n - 1] + " #" + std::to_string(n));
    auto r = OpenRun();
    r->cad.failer.FailAtCall(static_cast<int>(r->cad.failer.calls().size() + n));
    EXPECT_NO_THROW(DrawDeviationLine(r->ctx, OverLine()));
    EXPECT_TRUE(r->cad.InSet(FakeKind::LinePtPt).empty());
    // The end point stays in the set unless its own creation or append failed.
    const bool endPointMissing = n == 5 || n == 6;
    EXPECT_EQ(r->cad.InSet(FakeKind::Point).size() >= 1, !endPointMissing);
  }
}

// The end point is refused (out of range); no stale handle may stand in for it afterwards.
TEST(DeviationLineMarks, RefusedEndPointLeavesNoLineAndIsLogged) {
  auto r = OpenRun();
  const std::string logPath = ::testing::TempDir() + "verolin_refused_end.log";
  r->log.Open(logPath);
  const std::size_t start = r->cad.failer.calls().size();
  r->cad.failer.FailOn("CreatePointXYZ", r->cad.failer.CountOf("CreatePointXYZ") + 2);
  EXPECT_EQ(r->ctx.deviationLinesLeftOut, 0);
  DrawDeviationLine(r->ctx, OverLine());
  // Counted for the end message.
  EXPECT_EQ(r->ctx.deviationLinesLeftOut, 1);
  const auto calls = r->CallsFrom(start);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "MakeReference"), 1);  // the foot point only
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateLinePtPt"), 0);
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
  r->cad.failer.FailOn("CreateLinePtPt");
  DrawDeviationLine(r->ctx, OverLine());
  EXPECT_TRUE(r->cad.InSet(FakeKind::DatumLine).empty());
  const auto points = r->cad.InSet(FakeKind::Point);
  ASSERT_EQ(points.size(), 1U);  // foot point deleted, end point kept
  EXPECT_TRUE(Vec3Near(points[0]->point, {3, 4, 11.2}, kTol));
  EXPECT_EQ(points[0]->symbol, 7);
  EXPECT_EQ(points[0]->colour, (FakeRgb{60, 255, 130}));
}

const std::vector<std::string> kAnnotationCalls = {
    "Generate",       "AnnotationFactoryOf", "CreateTextAnnotation",
    "TextOf",         "SetTextString",       "UpdatePart",
    "Text2DOf",       "LeadersOf",           "LeaderAt",
    "GetLeaderPoint", "MoveAnnotation",      "SetFontName",
    "SetFontSize",    "TransferToView",      "SelectionClear",
    "SelectionAdd",   "VisPropertiesOf",     "SetElementColour"};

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
    const ReferenceHandle ref = r->cad.MakeReference(r->ctx.model.part, p);
    const std::size_t start = r->cad.failer.calls().size();
    AnnotateResultPoint(r->ctx, ref, "PT12", c.judgeClass);

    std::vector<std::string> expected = kAnnotationCalls;
    if (c.hikidasi == 0) expected.insert(expected.begin() + 11, "RemoveLeader");
    EXPECT_EQ(r->CallsFrom(start), expected);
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

TEST(AnnotationMarks, FailuresOfTheFirstStepsPropagateLaterOnesAreIgnored) {
  struct Case {
    const char* call;
    bool propagates;
  };
  const Case cases[] = {
      {"Generate", true},
      {"AnnotationFactoryOf", true},
      {"CreateTextAnnotation", true},
      {"TextOf", true},
      {"SetTextString", true},
      {"UpdatePart", true},
      {"Text2DOf", true},
      {"LeadersOf", true},
      {"LeaderAt", true},
      {"GetLeaderPoint", true},
      {"MoveAnnotation", true},
      {"RemoveLeader", false},
      {"SetFontName", false},
      {"SetFontSize", false},
      {"TransferToView", false},
      {"SelectionClear", false},
      {"SelectionAdd", false},
      {"VisPropertiesOf", false},
      {"SetElementColour", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    auto r = OpenRun();
    r->ctx.textAttributes = TextAttributes{2.0, "Arial", 0};
    const ElementHandle p = ResultPoint(*r, {1, 2, 3});
    const ReferenceHandle ref = r->cad.MakeReference(r->ctx.model.part, p);
    r->cad.failer.FailOn(c.call);
    if (c.propagates) {
      EXPECT_THROW(AnnotateResultPoint(r->ctx, ref, "PT1", JudgeClass::pass), HostError);
    } else {
      EXPECT_NO_THROW(AnnotateResultPoint(r->ctx, ref, "PT1", JudgeClass::pass));
      // Every later step still ran.
      ASSERT_EQ(r->cad.annotations().size(), 1U);
      const FakeAnnotation& a = r->cad.annotations()[0];
      EXPECT_EQ(a.text, "PT1");
      const std::string call = c.call;
      EXPECT_EQ(a.fontName, call == "SetFontName" ? "" : "Arial");
      EXPECT_EQ(a.fontSize, call == "SetFontSize" ? 0.0 : 2.0);
      EXPECT_EQ(a.view, call == "TransferToView" ? 0 : 1);
      const bool colourFails =
          call == "SelectionAdd" || call == "VisPropertiesOf" || call == "SetElementColour";
      EXPECT_EQ(a.colour.has_value(), !colourFails);
    }
  }
}

}  // namespace
}  // namespace verolin::testing
