#include "cli/cli_options.h"

#include <gtest/gtest.h>

namespace verolin {
namespace {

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
  EXPECT_TRUE(ParseCliArguments({"--help"}).options.help);
  // An explicitly empty value clears an entry restored from the parameter file.
  EXPECT_EQ(ParseCliArguments({"--tProbe="}).options.settings[0].second, "");
}

TEST(CliOptions, RejectsWhatTheWindowWouldNotAccept) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--nope=1"}, "不明なオプションです: --nope"},
      {{"--tKensa"}, "--tKensa に値がありません。"},
      {{"stray"}, "不明な引数です: stray"},
      {{"--length-unit=cm"}, "--length-unit は Millimeter または Inch です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(ParseCliArguments(c.args).error, c.error);
  }
  RunSettings s;
  TextAttributes a;
  EXPECT_EQ(ApplyCliSetting("cDispUpdate", "yes", s, a),
            "--cDispUpdate は次のいずれかです: 更新しない、更新する");
  EXPECT_EQ(s.cDispUpdate, kDispUpdateOff);
  EXPECT_EQ(ApplyCliSetting("Hikidasi", "2", s, a), "--Hikidasi は 0 または 1 です。");
  EXPECT_EQ(ApplyCliSetting("FontSize", "3.5", s, a), "");
  EXPECT_EQ(a.FontSize, 3.5);
}

}  // namespace
}  // namespace verolin
