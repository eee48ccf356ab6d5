/*
 * Drives ValidateRunSettings through a fixture that makes a temporary folder for each process,
 * holding both result templates, and starts every case from a record that passes all rules. Each
 * case then changes only the fields it is about. Outcome runs one validation against a scripted
 * user interface and returns the single error text shown, after checking its title, buttons and
 * icon, so each table-driven case comes down to comparing one string. Passing cases also check the
 * numbers the validator writes back into the record.
 */
#include "run/validate_run_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "fakes/scripted_ui.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

class ValidateRunSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes from sharing, or removing, one another's
    // folder.
    dir_ = fs::temp_directory_path() / ("verolin-validate-" + std::to_string(::getpid()));
    // Both template files named by paths_ are written with content, so the template rule passes
    // unless a test deletes one.
    fs::create_directories(dir_ / "excel");
    paths_ = MakeAppPaths(dir_.string());
    std::ofstream(paths_.form1Template) << "x";
    std::ofstream(paths_.holeTemplate) << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The result file lies in the existing temporary folder, so its folder is reachable. The point
  // and model files may be missing, because a missing input is left to the step that reads it.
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
    // The record is a copy here, so numbers the validator writes back are lost; tests that check
    // them call ValidateRunSettings on their own record.
    const bool ok = ValidateRunSettings(s, paths_, ui);
    if (passed) *passed = ok;
    // A failing validation must show exactly one message and a passing one none, so a rule that
    // reports twice, or fails silently, is caught.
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

// Every case breaks one thing in the valid record, so the expected text names that rule; clearing
// every field shows the inspector rule comes first.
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
         // A maximum that does not parse gives the same message as reversed limits.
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
         // Width and scale are checked only with cGosahojyo on; 56 is one past the largest width
         // allowed.
         s.cGosahojyo = kGosahojyoOn;
         s.tThickness = "56";
         s.tScale = "10";
       },
       "線幅は１～５５の値を入力して下さい。"},
      {"width half rounds to even 0",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         // As the case name says, 0.5 rounds to the even 0, below the allowed 1; in the next test
         // 0.6 rounds to 1.
         s.tThickness = "0.5";
         s.tScale = "10";
       },
       "線幅は１～５５の値を入力して下さい。"},
      {"width empty",
       [](RunSettings& s) {
         s.cGosahojyo = kGosahojyoOn;
         // Only the scale is given here, and only the width in the next case, so each emptiness
         // rule is reached on its own.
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

// The record is passed by reference and receives the parsed values. Equal limits pass, a zero
// probe passes, a width of 0.6 is stored as 1, and a scale written as " 2.5e1 " with blanks around
// it is read as 25.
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

// A hole-position run skips the probe and deviation-line rules: an empty probe passes and the
// stored probe stays 0, and line drawing with no width or scale is not reported.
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
  // The message names the missing folder with its trailing slash.
  s.tResultFile = "/nofolder-verolin/result";
  EXPECT_EQ(Outcome(s), "照合結果ファイルの保存フォルダ(/nofolder-verolin/)にアクセスできません。");

  // Removing the hole template fails only hole runs.
  fs::remove(paths_.holeTemplate);
  s = Valid();
  s.cSyubetu = kHolePosition;
  EXPECT_EQ(Outcome(s), "照合結果原紙ファイル(" + paths_.holeTemplate + "が見つかりません。");
  // The shape run needs only the first template.
  EXPECT_EQ(Outcome(Valid()), "");
}

TEST_F(ValidateRunSettingsTest, OutputModelMustNotReplaceTheInputModel) {
  // The output model is compared with the input as the file both names reach, not as text. A
  // spelling through excel/.., a symbolic link and two spellings of a missing file are all
  // refused; only a different name passes.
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
  // The same model as the input together with both alignments shows that the combination rule is
  // checked before the same-file rule.
  s.tUpModelName = s.tModelName;
  s.cBestfit = kBestfitOn;
  s.cZahyou = kZahyouOn;
  EXPECT_EQ(Outcome(s), "｢座標系変更｣と｢軸自動補正｣は同時に指定できません。");
}

// An entry that is not text would be written into the parameter file and the workbook as it
// stands; it is refused by its name instead.
TEST_F(ValidateRunSettingsTest, EntriesThatAreNotTextAreRefusedByName) {
  struct Case {
    const char* name;
    void (*change)(RunSettings&);
    const char* message;
  } cases[] = {
      {"CP932 inspector", [](RunSettings& s) { s.tKensa = "\x8C\x9F\x8D\xB8"; },
       "検査者(tKensa)に使用できない文字が含まれています。入力し直して下さい。"},
      {"cut UTF-8 sequence", [](RunSettings& s) { s.tPartsNo = "A-\xE6\xA4"; },
       "図番(tPartsNo)に使用できない文字が含まれています。入力し直して下さい。"},
      {"CP932 point file name", [](RunSettings& s) { s.tPointFile = "/tmp/\x93\xfa.csv"; },
       "実測点群ファイル(tPointFile)に使用できない文字が含まれています。入力し直して下さい。"},
      {"line end in a path", [](RunSettings& s) { s.tUpModelName = "/tmp/r.step\r\nInputPoints"; },
       "照合結果モデル(tUpModelName)に使用できない文字が含まれています。入力し直して下さい。"},
      {"control character", [](RunSettings& s) { s.tResultFile += "\x01"; },
       "照合結果リスト(tResultFile)に使用できない文字が含まれています。入力し直して下さい。"},
      {"encoded surrogate", [](RunSettings& s) { s.tModelName = "/tmp/\xED\xA0\x80.step"; },
       "照合元モデル(tModelName)に使用できない文字が含まれています。入力し直して下さい。"},
      // Written into the parameter file even in hole runs and with the change off.
      {"probe text of a hole run",
       [](RunSettings& s) {
         s.cSyubetu = kHolePosition;
         s.tProbe = "\xff";
       },
       "プローブ半径(tProbe)に使用できない文字が含まれています。入力し直して下さい。"},
      {"angle text", [](RunSettings& s) { s.tZahyouAng[2] = "9\xff"; },
       "座標系 Z回転(tZahyouAngZ)に使用できない文字が含まれています。入力し直して下さい。"},
      {"translation text", [](RunSettings& s) { s.tZahyouTrans[0] = "\x1b"; },
       "座標系 X移動(tZahyouTransX)に使用できない文字が含まれています。入力し直して下さい。"},
  };
  // Messages name each field by its label and member name; index 2 of the angles maps to Z and
  // index 0 of the translations to X.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    c.change(s);
    EXPECT_EQ(Outcome(s), c.message);
  }
  // Japanese, half-width katakana and a tab are text.
  RunSettings s = Valid();
  s.tKensa = "検査\t太郎 ｹﾝｻ";
  EXPECT_EQ(Outcome(s), "");
}

// The result file needs a name after its last slash, but its extension is free, so r.v2 passes.
// The result model must end in .step, .stp or .xbf in any letter case; a name that is only the
// extension, or that ends in a slash, is refused.
TEST_F(ValidateRunSettingsTest, ResultFilesNeedANameAndAWrittenModelFormat) {
  struct Case {
    const char* name;
    void (*change)(RunSettings& s, const fs::path& dir);
    const char* message;
  } cases[] = {
      // "out/" would give a hidden "out/.xlsx".
      {"result file is a folder path",
       [](RunSettings& s, const fs::path& dir) { s.tResultFile = dir.string() + "/"; },
       "照合結果ファイルの名前を入力して下さい。"},
      {"result model as text",
       [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/r.txt"; },
       "照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。"},
      {"result model without an extension",
       [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/r"; },
       "照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。"},
      {"result model named only by its extension",
       [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/.step"; },
       "照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。"},
      {"result model as a folder path",
       [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/r.step/"; },
       "照合結果モデルの拡張子は .step、.stp、.xbf のいずれかを指定して下さい。"},
      {"upper-case STEP", [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/R.STEP"; },
       ""},
      {"stp", [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/r.Stp"; }, ""},
      {"engine document", [](RunSettings& s, const fs::path&) { s.tUpModelName = "/tmp/r.xbf"; },
       ""},
      {"result file with a dot",
       [](RunSettings& s, const fs::path& dir) { s.tResultFile = (dir / "r.v2").string(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    c.change(s, dir_);
    EXPECT_EQ(Outcome(s), c.message);
  }
}

// An existing input must be a regular file. A FIFO, a folder or a device is refused with its kind
// and path, and a symbolic link is followed to the file it names.
TEST_F(ValidateRunSettingsTest, InputsMustBeRegularFiles) {
  const std::string fifo = (dir_ / "points.fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A folder named like a model file, so the extension alone cannot pass it.
  fs::create_directories(dir_ / "folder.step");
  std::ofstream(dir_ / "points.csv") << "1,2,3\n";
  fs::create_symlink(dir_ / "points.csv", dir_ / "link.csv");
  struct Case {
    const char* name;
    std::string point;
    std::string model;
    std::string message;
  } cases[] = {
      {"point file is a FIFO", fifo, "/tmp/m.step",
       "点群ファイルではなく名前付きパイプです: " + fifo},
      {"point file is a folder", dir_.string(), "/tmp/m.step",
       "点群ファイルではなくフォルダです: " + dir_.string()},
      {"point file is a device", "/dev/zero", "/tmp/m.step",
       "点群ファイルではなくデバイスです: /dev/zero"},
      {"model is a FIFO", "/tmp/p.csv", fifo, "照合元モデルではなく名前付きパイプです: " + fifo},
      {"model is a folder", "/tmp/p.csv", (dir_ / "folder.step").string(),
       "照合元モデルではなくフォルダです: " + (dir_ / "folder.step").string()},
      // A missing file is left to the step that reads it, which names it.
      {"missing files", "/tmp/verolin-none/p.csv", "/tmp/verolin-none/m.step", ""},
      {"a link to a regular file", (dir_ / "link.csv").string(), "/tmp/m.step", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    s.tPointFile = c.point;
    s.tModelName = c.model;
    EXPECT_EQ(Outcome(s), c.message);
  }
}

// No file of a run may be another of its files: the result model would replace the point file,
// the workbook the model, and so on. Compared as the files they name.
TEST_F(ValidateRunSettingsTest, NoTwoFilesOfARunAreOne) {
  // Each case sets all four names. The workbook is the result name plus .xlsx, quoted as typed,
  // and files are matched by what the names reach: through ".", through excel/.., through a hard
  // link or through a symbolic link.
  const fs::path points = dir_ / "points.csv";
  const fs::path model = dir_ / "part.step";
  std::ofstream(points) << "1,2,3\n";
  std::ofstream(model) << "x";
  // hard.step is a second name for the same file as the points file, so the two match by identity
  // rather than by path text.
  fs::create_hard_link(points, dir_ / "hard.step");
  fs::create_symlink(model, dir_ / "link.xlsx");
  const std::string workbook = (dir_ / "result.xlsx").string();
  std::ofstream(workbook) << "last run";
  fs::create_symlink(workbook, dir_ / "wb.step");
  const std::string again = "別の名前を指定して下さい。";
  struct Case {
    const char* name;
    std::string point, model, upModel, resultFile;
    std::string message;
  } cases[] = {
      {"point file as the model", points.string(), (dir_ / "." / "points.csv").string(),
       "/tmp/r.step", (dir_ / "result").string(),
       "照合元モデルに点群ファイルと同じファイルが指定されています。別のファイルを指定して下さい"
       "。"},
      {"point file as the result model", (dir_ / "X.step").string(), model.string(),
       (dir_ / "X.step").string(), (dir_ / "result").string(),
       "照合結果モデルに点群ファイルと同じファイルが指定されています。" + again},
      {"point file hard-linked to the result model", points.string(), model.string(),
       (dir_ / "hard.step").string(), (dir_ / "result").string(),
       "照合結果モデルに点群ファイルと同じファイルが指定されています。" + again},
      {"point file as the workbook", workbook, model.string(), "/tmp/r.step",
       (dir_ / "excel" / ".." / "result").string(),
       "照合結果ファイル(" + (dir_ / "excel" / ".." / "result").string() +
           ".xlsx)に点群ファイルと同じファイルが指定されています。" + again},
      {"model linked as the workbook", points.string(), model.string(), "/tmp/r.step",
       (dir_ / "link").string(),
       "照合結果ファイル(" + (dir_ / "link").string() +
           ".xlsx)に照合元モデルと同じファイルが指定されています。" + again},
      {"result model linked to the workbook", points.string(), model.string(),
       (dir_ / "wb.step").string(), (dir_ / "result").string(),
       "照合結果ファイル(" + workbook + ")に照合結果モデルと同じファイルが指定されています。" +
           again},
      {"all distinct", points.string(), model.string(), (dir_ / "part-Verolin.step").string(),
       (dir_ / "result").string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    s.tPointFile = c.point;
    s.tModelName = c.model;
    s.tUpModelName = c.upModel;
    s.tResultFile = c.resultFile;
    EXPECT_EQ(Outcome(s), c.message);
  }
}

// Relative names are compared as the files they name from the working folder.
TEST_F(ValidateRunSettingsTest, RelativeAndAbsoluteNamesOfOneFile) {
  // The working folder is shared by the whole process, so it is set back as soon as both messages
  // are taken.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  RunSettings s = Valid();
  // X.step does not exist, yet the relative point name and the absolute result model name still
  // count as one file.
  s.tPointFile = "X.step";
  s.tUpModelName = (dir_ / "X.step").string();
  const std::string message = Outcome(s);
  s = Valid();
  s.tPointFile = "result.xlsx";
  s.tResultFile = "result";
  const std::string workbookMessage = Outcome(s);
  fs::current_path(before);
  EXPECT_EQ(
      message,
      "照合結果モデルに点群ファイルと同じファイルが指定されています。別の名前を指定して下さい。");
  EXPECT_EQ(
      workbookMessage,
      "照合結果ファイル(result.xlsx)に点群ファイルと同じファイルが指定されています。別の名前を指定"
      "して下さい。");
}

// A number out of range in the coordinate change would build axes of NaN or move every point out
// of the range a run computes in; refused at input, and only when the change is on.
TEST_F(ValidateRunSettingsTest, CoordinateChangeStaysInRange) {
  // Angles from -360 to 360 inclusive pass, and translations pass when their absolute value is
  // below 100000000. Texts that are not numbers are not reported here, and each case passes once
  // cZahyou is off.
  struct Case {
    const char* name;
    std::array<std::string, 3> trans, angles;
    const char* message;
  } cases[] = {
      {"huge angle",
       {"0", "0", "0"},
       {"1e308", "0", "0"},
       "座標系変更の回転角Xは－３６０～３６０の値を入力して下さい。"},
      {"angle just beyond one turn",
       {"", "", ""},
       {"", "-360.5", ""},
       "座標系変更の回転角Yは－３６０～３６０の値を入力して下さい。"},
      {"huge translation",
       {"0", "0", "-2e100"},
       {"0", "0", "0"},
       "座標系変更の移動量Zは絶対値が 100000000 未満の値を入力して下さい。"},
      {"one turn either way", {"99999999", "0", "0"}, {"360", "-360", "0"}, ""},
      // Texts that are no number are named when the change is made.
      {"not a number", {"abc", "0", "0"}, {"0", "x", "0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunSettings s = Valid();
    s.cZahyou = kZahyouOn;
    s.tZahyouTrans = c.trans;
    s.tZahyouAng = c.angles;
    EXPECT_EQ(Outcome(s), c.message);
    s.cZahyou = kZahyouOff;
    EXPECT_EQ(Outcome(s), "");
  }
}

// Character positions count from 1, and 0 means no match. A match counts only if it ends within
// the first start characters; a start of 0 or below searches the whole text. In abab with start 3,
// the ab at 3 would end at 4, so 1 is returned. In 検査/結果/r the second slash is character 6.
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
  // FolderOfPath keeps the text up to and including the last slash, or gives empty text when there
  // is none.
  EXPECT_EQ(FolderOfPath("/out/r1"), "/out/");
  EXPECT_EQ(FolderOfPath("r1"), "");
  EXPECT_EQ(FolderOfPath("/検査/結果.xlsx"), "/検査/");
}

}  // namespace
}  // namespace verolin
