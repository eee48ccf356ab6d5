/*
 * Tests how a command line becomes run settings. ParseCliArguments turns the arguments into
 * ordered name/value settings plus the separate options (length unit, help, version, outside,
 * colour map, reference), or into an error text. ApplyCliSetting then checks each value and stores
 * it in RunSettings or TextAttributes. RunInputOf chains both with WriteParameterFile, so alias
 * and control-name spellings can be compared by the text they leave for the run. The help and
 * version texts are checked last.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/parameter_file.h"

namespace verolin {
namespace {

// Both "--name=value" and "--name value" are accepted. Settings keep argument order, so cSyubetu
// is index 1, and --length-unit is kept out of them: four options give three settings.
TEST(CliOptions, ParsesBothOptionFormsInOrder) {
  const CliParseResult r = ParseCliArguments(
      {"--tKensa=山田", "--cSyubetu", "穴位置度", "--tZahyouTransY=-5", "--length-unit", "Inch"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.lengthUnit, "Inch");
  ASSERT_EQ(r.options.settings.size(), 3u);
  EXPECT_EQ(r.options.settings[1], (std::pair<std::string, std::string>{"cSyubetu", "穴位置度"}));

  RunSettings s;
  TextAttributes a;
  for (const auto& [name, value] : r.options.settings) {
    EXPECT_EQ(ApplyCliSetting(name, value, s, a), "");
  }
  EXPECT_EQ(s.tKensa, "山田");
  EXPECT_EQ(s.cSyubetu, kHolePosition);
  EXPECT_EQ(s.tZahyouTrans[1], "-5");
  // Each separate option falls back to its default when absent: empty text for outside and
  // reference, off for colour map.
  EXPECT_TRUE(ParseCliArguments({"--help"}).options.help);
  EXPECT_EQ(ParseCliArguments({"--outside=normal"}).options.outside, "normal");
  EXPECT_EQ(ParseCliArguments({"--outside", "unknown"}).options.outside, "unknown");
  EXPECT_EQ(ParseCliArguments({}).options.outside, "");
  EXPECT_TRUE(ParseCliArguments({"--colour-map=on"}).options.colourMap);
  EXPECT_FALSE(ParseCliArguments({"--colour-map", "off"}).options.colourMap);
  EXPECT_FALSE(ParseCliArguments({}).options.colourMap);
  EXPECT_EQ(ParseCliArguments({"--reference=all-faces"}).options.reference, "all-faces");
  EXPECT_EQ(ParseCliArguments({"--reference", "named"}).options.reference, "named");
  EXPECT_EQ(ParseCliArguments({}).options.reference, "");
  // An explicitly empty value clears an entry restored from the parameter file.
  EXPECT_EQ(ParseCliArguments({"--tProbe="}).options.settings[0].second, "");
}

// Each rejected argument gives its own error text, and a bad list value is reported by
// ApplyCliSetting rather than by the parser.
TEST(CliOptions, RejectsWhatTheWindowWouldNotAccept) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--nope=1"}, "不明なオプションです: --nope"},
      {{"--tKensa"}, "--tKensa に値がありません。"},
      {{"stray"}, "不明な引数です: stray"},
      {{"--length-unit=cm"}, "--length-unit は Millimeter または Inch です。"},
      {{"--outside=yes"}, "--outside は normal または unknown です。"},
      {{"--colour-map=yes"}, "--colour-map は on または off です。"},
      {{"--reference=all"}, "--reference は all-faces または named です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ParseCliArguments(c.args).error, c.error);
  }
  RunSettings s;
  TextAttributes a;
  // The rejected value leaves cDispUpdate at kDispUpdateOff, and the message lists each accepted
  // value with its alias.
  EXPECT_EQ(ApplyCliSetting("cDispUpdate", "yes", s, a),
            "--cDispUpdate は次のいずれかです: 更新しない (off)、更新する (on)");
  EXPECT_EQ(s.cDispUpdate, kDispUpdateOff);
  EXPECT_EQ(ApplyCliSetting("Hikidasi", "2", s, a), "--Hikidasi は 0 または 1 です。");
  // FontSize is stored in TextAttributes as a number, not in RunSettings.
  EXPECT_EQ(ApplyCliSetting("FontSize", "3.5", s, a), "");
  EXPECT_EQ(a.FontSize, 3.5);
}

// What a command line leaves for the run: the parameter file it writes, then every entry the
// file does not hold (the lists and the deviation-line boxes).
std::string RunInputOf(const std::vector<std::string>& args, const std::string& path) {
  // Parse and apply errors are reported through EXPECT, but the text is still returned so the
  // comparison goes on.
  const CliParseResult r = ParseCliArguments(args);
  EXPECT_EQ(r.error, "");
  RunSettings s;
  TextAttributes a;
  for (const auto& [name, value] : r.options.settings) {
    EXPECT_EQ(ApplyCliSetting(name, value, s, a), "") << name;
  }
  // The file is written and then read back in binary, so line endings take part in the comparison
  // exactly.
  WriteParameterFile(path, s, a);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Each entry the file does not hold is appended on its own line, so a difference in any of them
  // changes the result.
  for (const std::string* entry :
       {&s.cSyubetu, &s.cKitaiti, &s.cGosahojyo, &s.tThickness, &s.tScale, &s.cDispUpdate,
        &s.cZahyou, &s.cBestfit, &s.cTransX, &s.cTransY, &s.cTransZ, &s.cRotateX, &s.cRotateY,
        &s.cRotateZ, &s.cHoseiMode}) {
    text << *entry << "\n";
  }
  return text.str();
}

// Every readable alias, and every list value's alias, gives the parameter file the control names
// and the window's entries give.
TEST(CliOptions, AliasesWriteTheSameParameterFileAsControlNames) {
  struct Case {
    const char* alias;
    const char* control;
  } cases[] = {
      {"--mode=hole", "--cSyubetu=穴位置度"},
      {"--inspector=山田", "--tKensa=山田"},
      {"--drawing=DW-1", "--tPartsNo=DW-1"},
      {"--points=/m/p.csv", "--tPointFile=/m/p.csv"},
      {"--model=/m/a.stp", "--tModelName=/m/a.stp"},
      {"--result-model=/m/b.stp", "--tUpModelName=/m/b.stp"},
      {"--tolerance-min=-0.1", "--tLimitMin=-0.1"},
      {"--tolerance-max=0.2", "--tLimitMax=0.2"},
      {"--probe-radius=1.5", "--tProbe=1.5"},
      {"--result=/m/r", "--tResultFile=/m/r"},
      {"--design-values=on", "--cKitaiti=出力する"},
      {"--deviation-lines=on", "--cGosahojyo=表示する"},
      {"--line-width=2", "--tThickness=2"},
      {"--line-scale=10", "--tScale=10"},
      {"--display-update=on", "--cDispUpdate=更新する"},
      {"--axis-change=on", "--cZahyou=変更する"},
      {"--axis-move-x=1", "--tZahyouTransX=1"},
      {"--axis-move-y=2", "--tZahyouTransY=2"},
      {"--axis-move-z=3", "--tZahyouTransZ=3"},
      {"--axis-rotate-x=10", "--tZahyouAngX=10"},
      {"--axis-rotate-y=20", "--tZahyouAngY=20"},
      {"--axis-rotate-z=30", "--tZahyouAngZ=30"},
      {"--best-fit=on", "--cBestfit=自動補正する"},
      {"--fit-move-x=off", "--cTransX=移動しない"},
      {"--fit-move-y=off", "--cTransY=移動しない"},
      {"--fit-move-z=off", "--cTransZ=移動しない"},
      {"--fit-rotate-x=off", "--cRotateX=回転しない"},
      {"--fit-rotate-y=off", "--cRotateY=回転しない"},
      {"--fit-rotate-z=off", "--cRotateZ=回転しない"},
      {"--fit-mode=accuracy", "--cHoseiMode=精度優先"},
      {"--fit-mode=least-squares", "--cHoseiMode=最小二乗法"},
      {"--fit-mode=minimax", "--cHoseiMode=ミニマックス"},
      {"--font-type=Gothic", "--FontType=Gothic"},
      {"--font-size=3.5", "--FontSize=3.5"},
      {"--leader-line=1", "--Hikidasi=1"},
  };
  // Its own folder: the same test of another checkout may run at the same time.
  const std::string folder =
      ::testing::TempDir() + "verolin-cli-options-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(folder);
  // The baseline from no options, used to show that each case changed something.
  const std::string empty = RunInputOf({}, folder + "empty.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    // The same two file names are reused for every case; each run overwrites its file before it is
    // read.
    const std::string byAlias = RunInputOf({c.alias}, folder + "alias.dat");
    EXPECT_EQ(byAlias, RunInputOf({c.control}, folder + "control.dat"));
    // The option took effect (the two do not agree by both being untouched).
    EXPECT_NE(byAlias, empty);
  }
  std::filesystem::remove_all(folder);
}

TEST(CliOptions, HelpExplainsEveryOptionAndTheExitStatuses) {
  // Each line is found by substring, so only its presence is checked, not its order or position.
  const std::string help = CliUsage();
  for (const char* line : {
           "--mode, --cSyubetu",
           "検査種別",
           "形状測定 (shape) | 穴位置度 (hole)",
           "--tolerance-min, --tLimitMin",
           "--result-model, --tUpModelName",
           "照合結果モデル",
           "--fit-mode, --cHoseiMode",
           "精度優先 (accuracy) | 合格優先 (pass) | 最小二乗法 (least-squares) | ミニマックス "
           "(minimax)",
           "--length-unit=Millimeter|Inch",
           "--version",
           "  0  照合が正常終了しました",
           "  2  オプションまたは入力値のエラー",
           "  3  照合は終了しましたが、結果ファイルを保存できませんでした",
           "  4  同じアプリケーションフォルダで別の照合が実行中です",
       }) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(ParseCliArguments({"--version"}).options.version);
  // Only the program name and the major version prefix are checked.
  EXPECT_NE(CliVersion().find("verolin-cli 1."), std::string::npos);
}

}  // namespace
}  // namespace verolin
