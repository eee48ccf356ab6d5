#include "run/validate_run_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fakes/scripted_ui.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

class ValidateRunSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("verolin-validate-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "excel");
    paths_ = MakeAppPaths(dir_.string());
    std::ofstream(paths_.form1Template) << "x";
    std::ofstream(paths_.holeTemplate) << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunSettings Valid() const {
    RunSettings s;
    s.tKensa = "山田";
    s.tPartsNo = "DWG-1";
    s.tPointFile = "/tmp/p.csv";
    s.tModelName = "/tmp/m.step";
    s.tUpModelName = "/tmp/r.step";
    s.tLimitMin = "-0.1";
    s.tLimitMax = "0.1";
    s.tProbe = "0.5";
    s.tResultFile = (dir_ / "result").string();
    return s;
  }

  // The text of the single message shown, or "" when validation passed without one.
  std::string Outcome(RunSettings s, bool* passed = nullptr) {
    testing::ScriptedUi ui;
    const bool ok = ValidateRunSettings(s, paths_, ui);
    if (passed) *passed = ok;
    EXPECT_EQ(ui.messages.size(), ok ? 0u : 1u);
    if (ui.messages.empty()) return "";
    EXPECT_EQ(ui.messages[0].title, "Input Error");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::None);
    return ui.messages[0].text;
  }

  fs::path dir_;
  AppPaths paths_;
};

TEST_F(ValidateRunSettingsTest, FirstFailingRuleWins) {
  struct Case {
    const char* name;
    void (*change)(RunSettings&);
    const char* message;
  } cases[] = {
      {"all empty", [](RunSettings& s) { s = RunSettings{}; }, "検査者を入力して下さい。"},
      {"drawing", [](RunSettings& s) { s.tPartsNo.clear(); }, "図番を入力して下さい。"},
      {"point file", [](RunSettings& s) { s.tPointFile.clear(); },
       "点群ファイルを選択して下さい。"},
      {"model", [](RunSettings& s) { s.tModelName.clear(); }, "照合元モデルを選択して下さい。"},
      {"result model", [](RunSettings& s) { s.tUpModelName.clear(); },
       "照合結果モデルを指定して下さい。"},
      {"limit empty", [](RunSettings& s) { s.tLimitMax.clear(); }, "公差を入力して下さい。"},
      {"result file", [](RunSettings& s) { s.tResultFile.clear(); },
       "照合結果ファイルを入力して下さい。"},
      {"limits reversed",
       [](RunSettings& s) {
         s.tLimitMin = "0.2";
         s.tLimitMax = "0.1";
       },
       "公差を正しく入力して下さい。"},
      {"limit not a number",
       [](RunSettings& s) {
         s.tLimitMin = "-0.05";
         s.tLimitMax = "abc";
       },
       "公差を正しく入力して下さい。"},
      {"probe empty", [](RunSettings& s) { s.tProbe.clear(); }, "プローブを入力して下さい。"},
      {"probe negative", [](RunSettings& s) { s.tProbe = "-1"; },
       "プローブ半径を正しく入力して下さい。"},
      {"probe text", [](RunSettings& s) { s.tProbe = "1mm"; },
       "プローブ半径を正しく入力して下さい。"},
      {"width too big",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         s.tThickness = "56";
         s.tScale = "10";
       },
       "線幅は１～５５の値を入力して下さい。"},
      {"width half rounds to even 0",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         s.tThickness = "0.5";
         s.tScale = "10";
       },
       "線幅は１～５５の値を入力して下さい。"},
      {"width empty",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         s.tScale = "10";
       },
       "線幅を入力して下さい。"},
      {"scale empty",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         s.tThickness = "3";
       },
       "倍率を入力して下さい。"},
      {"scale below one",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         s.tThickness = "3";
         s.tScale = "0.99";
       },
       "倍率は１以上の値を入力して下さい。"},
      {"both alignments",
       [](RunSettings& s) {
         s.cBestfit = kBestfitOn;
         s.cZahyou = kZahyouOn;
       },
       "｢座標系変更｣と｢軸自動補正｣は同時に指定できません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    c.change(s);
    EXPECT_EQ(Outcome(s), c.message);
  }
}

TEST_F(ValidateRunSettingsTest, PassingRecordsGetTheirNumbers) {
  RunSettings s = Valid();
  s.tLimitMin = "0.1";
  s.tLimitMax = "0.1";
  s.tProbe = "0";
  s.cGosahojyo = kGosahojyoOn;
  s.tThickness = "0.6";
  s.tScale = " 2.5e1 ";
  testing::ScriptedUi ui;
  ASSERT_TRUE(ValidateRunSettings(s, paths_, ui));
  EXPECT_EQ(s.limitMin, 0.1);
  EXPECT_EQ(s.limitMax, 0.1);
  EXPECT_EQ(s.probe, 0.0);
  EXPECT_EQ(s.thickness, 1);
  EXPECT_EQ(s.scale, 25.0);
}

TEST_F(ValidateRunSettingsTest, HoleRunsIgnoreProbeAndLineSettings) {
  RunSettings s = Valid();
  s.cSyubetu = kHolePosition;
  s.tProbe = "";
  s.cGosahojyo = kGosahojyoOn;  // only shape runs draw deviation lines
  bool passed = false;
  EXPECT_EQ(Outcome(s, &passed), "");
  EXPECT_TRUE(passed);
  EXPECT_EQ(s.probe, 0.0);
}

TEST_F(ValidateRunSettingsTest, FolderAndTemplateMessages) {
  RunSettings s = Valid();
  s.tResultFile = "/nofolder-verolin/result";
  EXPECT_EQ(Outcome(s), "照合結果ファイルの保存フォルダ(/nofolder-verolin/)にアクセスできません。");

  fs::remove(paths_.holeTemplate);
  s = Valid();
  s.cSyubetu = kHolePosition;
  EXPECT_EQ(Outcome(s), "照合結果原紙ファイル(" + paths_.holeTemplate + "が見つかりません。");
  // The shape run needs only the first template.
  EXPECT_EQ(Outcome(Valid()), "");
}

TEST_F(ValidateRunSettingsTest, OutputModelMustNotReplaceTheInputModel) {
  const std::string model = (dir_ / "part.step").string();
  std::ofstream(model) << "x";
  fs::create_symlink(model, dir_ / "link.step");
  const std::string refused =
      "照合結果モデルに照合元モデルと同じファイルが指定されています。別の名前を指定して下さい。";
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    bool refusedExpected;
  } cases[] = {
      {"same text", model, model, true},
      {"another spelling", model, (dir_ / "excel" / ".." / "part.step").string(), true},
      {"a link to the input", (dir_ / "link.step").string(), model, true},
      {"same missing file", "/tmp/verolin-none/m.step", "/tmp/verolin-none/./m.step", true},
      {"another file", model, (dir_ / "part-Verolin.step").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    s.tModelName = c.input;
    s.tUpModelName = c.output;
    EXPECT_EQ(Outcome(s), c.refusedExpected ? refused : "");
  }
  // Only after every other rule: the combination rule still comes first.
  RunSettings s = Valid();
  s.tUpModelName = s.tModelName;
  s.cBestfit = kBestfitOn;
  s.cZahyou = kZahyouOn;
  EXPECT_EQ(Outcome(s), "｢座標系変更｣と｢軸自動補正｣は同時に指定できません。");
}

TEST(FindLast, PositionsInCharacters) {
  struct Case {
    const char* text;
    const char* pattern;
    int start;
    int expected;
  } cases[] = {
      {"a/b/c", "/", 0, 4}, {"a/b/c", "/", 3, 2},  {"a/b/c", "/", 4, 4},       {"abc", "/", 0, 0},
      {"", "/", 0, 0},      {"abc", "", 0, 0},     {"検査/結果/r", "/", 0, 6}, {"abab", "ab", 0, 3},
      {"abab", "ab", 3, 1}, {"abab", "ab", -5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(FindLast(c.text, c.pattern, c.start), c.expected);
  }
  EXPECT_EQ(FolderOfPath("/out/r1"), "/out/");
  EXPECT_EQ(FolderOfPath("r1"), "");
  EXPECT_EQ(FolderOfPath("/検査/結果.xlsx"), "/検査/");
}

}  // namespace
}  // namespace verolin
