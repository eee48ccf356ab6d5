// Bodies in the set "Verolin" on the model engine: a run that finds no surface by the naming rule
// names the shown bodies it left out and says how to mark them; the log counts what was gathered.

#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/fake_sheet_host.h"
#include "fakes/scripted_ui.h"
#include "hosts/occt/model_builder.h"
#include "hosts/occt/model_file.h"
#include "hosts/occt/occt_cad_host.h"
#include "model/attach_cad.h"
#include "model/gather_surfaces.h"
#include "model/open_inspection_model.h"
#include "run/app_state.h"
#include "run/run_log.h"
#include "support/occt_run.h"
#include "surface/match_surface_points.h"

namespace verolin::testing {
namespace {

struct Gathered {
  StepResult result = StepResult::Continue;
  std::vector<std::string> surfaces;
  std::vector<std::string> messages;
  std::string log;
};

Gathered Gather(const std::vector<occt::ModelShape>& shapes, bool allFaces = false) {
  // One folder per test: ctest runs the tests of this file at the same time.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      ("verolin_bodies_" +
       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "part.xbf").string();
  occt::WriteModelFile(*occt::MakeModelWithSet("Part1", "Verolin", shapes), path);
  occt::OcctCadHost host{"Millimeter"};
  FakeSheetHost sheet;
  ScriptedUi ui;
  RunLog log;
  AppState app;
  const std::string logPath = (folder / "verolin.log").string();
  log.Open(logPath);
  RunContext ctx{ui, log, app};
  ctx.settings.tModelName = path;
  ctx.settings.allFacesReference = allFaces;
  AttachCad(host);
  Gathered g;
  EXPECT_EQ(OpenInspectionModel(ctx, host, host), StepResult::Continue);
  g.result = GatherSurfaces(ctx);
  for (const ReferenceSurface& s : ctx.surfaces) g.surfaces.push_back(s.name);
  for (const auto& m : ui.messages) g.messages.push_back(m.title + ": " + m.text);
  log.Close();
  std::ifstream in(logPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  g.log = text.str();
  std::filesystem::remove_all(folder);
  return g;
}

TEST(OcctBodies, NamedBodiesAreNamedWithHowToMarkThem) {
  const Gathered g = Gather({
      {"Pin1", BRepPrimAPI_MakeBox(1.0, 1.0, 5.0).Shape(), true, std::nullopt},
      {"Body", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 0, 0), gp::DZ()), 2.0, 3.0).Shape(), true,
       std::nullopt},
      {"Pin2", BRepPrimAPI_MakeBox(gp_Pnt(9, 0, 0), 1.0, 1.0, 5.0).Shape(), false, std::nullopt},
      {"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape(), true, std::nullopt},
  });
  EXPECT_EQ(g.result, StepResult::EndRun);
  EXPECT_TRUE(g.surfaces.empty());
  ASSERT_EQ(g.messages.size(), 1u);
  // The hidden body and the point are not named.
  EXPECT_EQ(g.messages[0],
            "Surface: サーフェスが見つかりません。処理を中断しました。\r"
            "形状セット(Verolin)のボディ Pin1、Body は名前に「Surface」を含まないため"
            "基準サーフェスになりません。基準にするボディの名前に「Surface」を含めてください"
            "(例: Surface.1)。\r"
            "または設定メニューの「基準サーフェス: セット内の全ての面」"
            "(verolin-cli では --reference=all-faces)で、全ての面を基準にできます。");
  EXPECT_NE(g.log.find("形状セット(Verolin): サーフェス 0 件\r\nサーフェス取得\r\n"),
            std::string::npos)
      << g.log;
  EXPECT_NE(g.log.find("サーフェス名のないボディ: Pin1、Body\r\n"), std::string::npos) << g.log;
}

TEST(OcctBodies, WithoutBodiesTheMessageStaysAsItWas) {
  const Gathered g = Gather({
      {"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape(), true, std::nullopt},
      {"Pin2", BRepPrimAPI_MakeBox(1.0, 1.0, 5.0).Shape(), false, std::nullopt},
  });
  EXPECT_EQ(g.result, StepResult::EndRun);
  ASSERT_EQ(g.messages.size(), 1u);
  EXPECT_EQ(g.messages[0], "Surface: サーフェスが見つかりません。処理を中断しました。");
}

TEST(OcctBodies, ABodyNamedAsASurfaceIsGatheredAndCounted) {
  const Gathered g = Gather({
      {"Surface.1", BRepPrimAPI_MakeBox(1.0, 1.0, 5.0).Shape(), true, std::nullopt},
      {"Pin1", BRepPrimAPI_MakeBox(gp_Pnt(9, 0, 0), 1.0, 1.0, 5.0).Shape(), true, std::nullopt},
      {"Surface.2", BRepPrimAPI_MakeBox(gp_Pnt(4, 0, 0), 1.0, 1.0, 5.0).Shape(), true,
       std::nullopt},
  });
  EXPECT_EQ(g.result, StepResult::Continue);
  EXPECT_EQ(g.surfaces, (std::vector<std::string>{"Surface.1", "Surface.2"}));
  EXPECT_TRUE(g.messages.empty());
  EXPECT_NE(g.log.find("形状セット(Verolin): サーフェス 2 件\r\n"), std::string::npos) << g.log;
}

TEST(OcctBodies, AllFacesTakesEveryFaceOfEveryShownBodyInOrder) {
  const Gathered g = Gather(
      {
          {"Pin1", BRepPrimAPI_MakeBox(1.0, 1.0, 5.0).Shape(), true, std::nullopt},
          {"Pin2", BRepPrimAPI_MakeBox(gp_Pnt(9, 0, 0), 1.0, 1.0, 5.0).Shape(), false,
           std::nullopt},
          {"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape(), true, std::nullopt},
          {"Surface.7",
           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 0, 0), gp::DZ()), 2.0, 3.0).Shape(), true,
           std::nullopt},
      },
      true);
  EXPECT_EQ(g.result, StepResult::Continue);
  // Six faces of the box, then the cylinder's side, bottom and top; the hidden box and the point
  // give none, and a body named as a surface is taken face by face like any other.
  std::vector<std::string> expected;
  for (int i = 1; i <= 9; ++i) expected.push_back("Surface." + std::to_string(i));
  EXPECT_EQ(g.surfaces, expected);
  EXPECT_TRUE(g.messages.empty());
  EXPECT_NE(g.log.find("形状セット(Verolin): サーフェス 9 件\r\n"
                       "基準サーフェス: セット内の全ての面 (形状 2 件、面 9 件)\r\n"),
            std::string::npos)
      << g.log;
}

TEST(OcctBodies, AllFacesWithoutAShownBodyStopsAsBefore) {
  const Gathered g = Gather(
      {
          {"Pin2", BRepPrimAPI_MakeBox(1.0, 1.0, 5.0).Shape(), false, std::nullopt},
          {"Point.1", BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape(), true, std::nullopt},
      },
      true);
  EXPECT_EQ(g.result, StepResult::EndRun);
  ASSERT_EQ(g.messages.size(), 1u);
  EXPECT_EQ(g.messages[0], "Surface: サーフェスが見つかりません。処理を中断しました。");
}

// Each face measures as itself, with the body's material side: a probe centre outside the box is
// positive, one inside negative, on the face the point lies over.
TEST(OcctBodies, AllFacesMeasuresEachFaceWithItsBodysMaterialSide) {
  TestFolder folder{"verolin_all_faces"};
  const std::string model = folder.File("part.xbf");
  occt::WriteModelFile(
      *occt::MakeModelWithSet(
          "Part1", "Verolin",
          {{"Pin1", BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape(), true, std::nullopt},
           {"Boss", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 0, 0), gp::DZ()), 5.0, 4.0).Shape(),
            true, std::nullopt}}),
      model);
  OcctRun run;
  run.ctx.settings.allFacesReference = true;
  run.ctx.settings.limitMin = -0.05;
  run.ctx.settings.limitMax = 0.05;
  run.ctx.settings.probe = 0.5;
  ASSERT_EQ(run.Open(model, folder.File("result.xbf")), StepResult::Continue);
  ASSERT_EQ(GatherSurfaces(run.ctx), StepResult::Continue);
  ASSERT_EQ(run.ctx.surfaces.size(), 9u);
  // Above the box's top, beside its x = 10 side, inside below its top, and outside the boss's side.
  run.Points({{5, 5, 10.52}, {10.47, 5, 5}, {5, 5, 9.49}, {30 + 5.53, 0, 2}});
  std::vector<PointResult> rows;
  ASSERT_EQ(matchSurfacePoints(run.ctx, run.host, run.host, run.host,
                               [&](RunContext&, const PointResult& r) { rows.push_back(r); }),
            StepResult::Continue);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[0].gosa, 0.02, 1e-9);
  EXPECT_NEAR(rows[1].gosa, -0.03, 1e-9);
  // 0.51 mm inside the top: the probe surface lies 1.01 mm below the nominal one.
  EXPECT_NEAR(rows[2].gosa, -1.01, 1e-9);
  EXPECT_NEAR(rows[3].gosa, 0.03, 1e-9);
  for (const PointResult& r : rows) EXPECT_EQ(r.minSurName.rfind("Surface.", 0), 0u);
  EXPECT_NE(rows[0].minSurName, rows[1].minSurName);
  EXPECT_NE(rows[1].minSurName, rows[3].minSurName);
}

}  // namespace
}  // namespace verolin::testing
