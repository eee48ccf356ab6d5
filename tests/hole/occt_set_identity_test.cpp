// Elements of the set are gathered as themselves: two elements of one name are each measured as
// themselves, a hidden element is never measured even when a shown one bears its name, the
// shapes of groups nested in the set belong to it, and a line without length is named in the
// log. The model goes through a model file, as a user's model would.

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include "hole/gather_lines.h"
#include "hole/match_hole_points.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "model/gather_surfaces.h"
#include "support/occt_run.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

constexpr double kTol = 1e-9;

// A square patch of the plane z = height over x0..x0+10, y 0..10, normal +Z.
TopoDS_Shape Patch(double x0, double height) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, height), gp::DZ()), x0, x0 + 10, 0, 10)
      .Shape();
}

// A straight edge along Z through (x, y), z -5..5.
TopoDS_Shape Axis(double x, double y) {
  return BRepBuilderAPI_MakeEdge(gp_Pnt(x, y, -5), gp_Pnt(x, y, 5)).Shape();
}

// A straight edge whose two ends coincide: it has no direction.
TopoDS_Shape ZeroLengthLine(const gp_Pnt& at) {
  BRep_Builder b;
  TopoDS_Edge edge;
  b.MakeEdge(edge, new Geom_Line(gp_Lin(at, gp::DZ())), 1e-7);
  const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(at).Vertex();
  b.Add(edge, v.Oriented(TopAbs_FORWARD));
  b.Add(edge, v.Oriented(TopAbs_REVERSED));
  b.Range(edge, 0.0, 0.0);
  return edge;
}

// "Verolin" holds two shown Surface.1 and two shown Line.1, a hidden Surface.2 and Line.2 ahead
// of shown ones of the same names, a shown group "Sub" with Surface.3 and Line.3, a hidden group
// "HiddenSub" whose Surface.4 and Line.4 lie nearer than those of "Sub", and a Line.5 of no length.
std::unique_ptr<occt::Model> Model() {
  auto model = std::make_unique<occt::Model>();
  const std::uint64_t part = occt::AddAssemblyTo(*model, 0, "Part1");
  const std::uint64_t set = occt::AddAssemblyTo(*model, part, "Verolin");
  const auto add = [&](std::uint64_t in, const char* name, const TopoDS_Shape& shape,
                       bool shown = true) {
    occt::AddShapeTo(*model, in, {name, shape, shown, std::nullopt});
  };
  add(set, "Surface.1", Patch(0, 0));
  add(set, "Surface.1", Patch(100, 0));
  add(set, "Surface.2", Patch(200, 5), /*shown=*/false);
  add(set, "Surface.2", Patch(200, 0));
  add(set, "Line.1", Axis(5, 5));
  add(set, "Line.1", Axis(105, 5));
  add(set, "Line.2", Axis(205, 8), /*shown=*/false);
  add(set, "Line.2", Axis(205, 5));
  const std::uint64_t sub = occt::AddAssemblyTo(*model, set, "Sub");
  add(sub, "Surface.3", Patch(300, 0));
  add(sub, "Line.3", Axis(305, 5));
  const std::uint64_t hidden = occt::AddAssemblyTo(*model, set, "HiddenSub");
  model->elements.at(hidden).shown = false;
  add(hidden, "Surface.4", Patch(300, 0.3));
  add(hidden, "Line.4", Axis(305, 5.2));
  add(set, "Line.5", ZeroLengthLine(gp_Pnt(400, 5, 0)));
  occt::EnsureAxisSystem(*model);
  return model;
}

class SetIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string modelPath = folder.File("part.xbf");
    occt::WriteModelFile(*Model(), modelPath);
    ctx.settings.limitMin = -1;
    ctx.settings.limitMax = 1;
    ASSERT_EQ(run.Open(modelPath, folder.File("result.xbf"), folder.File("run.log")),
              StepResult::Continue);
  }

  void Points(const std::vector<Vec3>& points) { run.Points(points); }
  std::string LogText() { return run.LogText(); }

  TestFolder folder{"verolin_identity"};
  OcctRun run;
  RunContext& ctx = run.ctx;
  occt::OcctCadHost& host = run.host;
};

TEST_F(SetIdentityTest, SurfacesAreMeasuredAsThemselves) {
  ASSERT_EQ(GatherSurfaces(ctx), StepResult::Continue);
  ctx.settings.probe = 0.5;
  // Above the first and the second Surface.1, the shown Surface.2 and the nested Surface.3.
  Points({{5, 5, 0.6}, {105, 5, 0.7}, {205, 5, 0.8}, {305, 5, 0.9}});
  std::vector<PointResult> rows;
  ASSERT_EQ(matchSurfacePoints(ctx, host, host, host,
                               [&](RunContext&, const PointResult& r) { rows.push_back(r); }),
            StepResult::Continue);
  ASSERT_EQ(rows.size(), 4U);
  const std::vector<std::pair<std::string, double>> expected = {
      {"Surface.1", 0.1}, {"Surface.1", 0.2}, {"Surface.2", 0.3}, {"Surface.3", 0.4}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("PT" + std::to_string(i + 1));
    EXPECT_EQ(rows[i].minSurName, expected[i].first);
    EXPECT_NEAR(rows[i].gosa, expected[i].second, kTol);
  }
  const std::string text = LogText();
  EXPECT_NE(text.find("サブセット: Sub\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("サブセット: HiddenSub (非表示のため除外)\r\n"), std::string::npos);
  EXPECT_NE(text.find("同名のサーフェス: Surface.1 (1 番目, 2 番目のサーフェス)"),
            std::string::npos);
  EXPECT_NE(text.find("PT1 → Surface.1 (1 番目のサーフェス)"), std::string::npos);
  EXPECT_NE(text.find("PT2 → Surface.1 (2 番目のサーフェス)"), std::string::npos);
  // The hidden Surface.2 shares its name with a shown one, but was never gathered.
  EXPECT_EQ(text.find("同名のサーフェス: Surface.2"), std::string::npos);
}

TEST_F(SetIdentityTest, LinesAreMeasuredAsThemselvesAndALineWithoutLengthIsNamed) {
  ASSERT_EQ(gatherLines(ctx), StepResult::Continue);
  std::vector<std::string> names;
  for (const ReferenceLine& l : ctx.lines) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Line.1", "Line.1", "Line.2", "Line.3"}));
  // Beside each line in turn, nearer to it than to any other.
  Points({{5.01, 5, 0}, {105.02, 5, 0}, {205.03, 5, 0}, {305.04, 5, 0}});
  std::vector<HoleRow> rows;
  ASSERT_EQ(matchHolePoints(ctx, host, [&](RunContext&, const HoleRow& r) { rows.push_back(r); }),
            StepResult::Continue);
  ASSERT_EQ(rows.size(), 4U);
  const std::vector<std::pair<std::string, double>> expected = {
      {"Line.1", 0.01}, {"Line.1", 0.02}, {"Line.2", 0.03}, {"Line.3", 0.04}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("PT" + std::to_string(i + 1));
    EXPECT_EQ(rows[i].lineName, expected[i].first);
    EXPECT_NEAR(rows[i].gosa, expected[i].second, kTol);
  }
  const std::string text = LogText();
  EXPECT_NE(text.find("直線 Line.5 の形状を読み込めないため除外しました。"), std::string::npos)
      << text;
  EXPECT_NE(text.find("同名の直線: Line.1 (1 番目, 2 番目の直線)"), std::string::npos);
  EXPECT_NE(text.find("PT2 → Line.1 (2 番目の直線)"), std::string::npos);
  EXPECT_NE(text.find("サブセット: Sub\r\n"), std::string::npos);
}

}  // namespace
}  // namespace verolin::testing
