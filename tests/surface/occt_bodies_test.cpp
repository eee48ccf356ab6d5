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

namespace verolin::testing {
namespace {

struct Gathered {
  StepResult result = StepResult::Continue;
  std::vector<std::string> surfaces;
  std::vector<std::string> messages;
  std::string log;
};

Gathered Gather(const std::vector<occt::ModelShape>& shapes) {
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
  RunContext ctx{host, sheet, ui, log, app};
  ctx.settings.tModelName = path;
  AttachCad(ctx);
  Gathered g;
  EXPECT_EQ(OpenInspectionModel(ctx), StepResult::Continue);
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
            "(例: Surface.1)。");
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

}  // namespace
}  // namespace verolin::testing
