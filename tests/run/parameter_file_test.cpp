#include "run/parameter_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "hosts/host_error.h"
#include "hosts/saving_files.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ParameterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("verolin-param-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    file_ = (dir_ / "verolinSet.dat").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

RunSettings Sample() {
  RunSettings s;
  s.tKensa = "山田 太郎";
  s.tPartsNo = "A-100";
  s.tPointFile = "/data/pts.csv";
  s.tModelName = "/data/part.step";
  s.tUpModelName = "/data/part-Verolin.step";
  s.tLimitMin = "-0.1";
  s.tLimitMax = "0.1";
  s.tProbe = "";
  s.tResultFile = "/data/result";
  s.tZahyouTrans = {"10", "", "0"};
  s.tZahyouAng = {"", "90", ""};
  return s;
}

TEST_F(ParameterFileTest, WritesTheFortyThreeLinesByteForByte) {
  TextAttributes a;
  a.FontType = "System";
  a.FontSize = 3.5;
  a.Hikidasi = 1;
  WriteParameterFile(file_, Sample(), a);
  const std::string expected =
      "/*--------------------------------------------------+\r\n"
      "/*     Verolin パラメータファイル                |\r\n"
      "/*-------+---------+---------+---------+------------+\r\n"
      "/*\r\n/* 測定者氏名\r\n"
      "OperatorName            山田 太郎\r\n"
      "/*\r\n/* 図面番号\r\n"
      "DrawingNumber           A-100\r\n"
      "/*\r\n/* 実測値ファイル\r\n"
      "InputPoints             /data/pts.csv\r\n"
      "/*\r\n/* CATIAモデル（入力）\r\n"
      "InputCatiaModel         /data/part.step\r\n"
      "/*\r\n/* CATIAモデル（出力）\r\n"
      "OutputCatiaModel        /data/part-Verolin.step\r\n"
      "/*\r\n/* 公差（下限）\r\n"
      "MinimumLimit            -0.1\r\n"
      "/*\r\n/* 公差（上限）\r\n"
      "MaximumLimit            0.1\r\n"
      "/*\r\n/* プローブ半径\r\n"
      "ProbeR                  \r\n"
      "/*\r\n/* 結果ファイル\r\n"
      "ResultFile              /data/result\r\n"
      "/*\r\n/* 座標系変更\r\n"
      "AxisTransX              10\r\n"
      "AxisTransY              \r\n"
      "AxisTransZ              0\r\n"
      "AxisRotatX              \r\n"
      "AxisRotatY              90\r\n"
      "AxisRotatZ              \r\n"
      "/*\r\n/* フォント属性\r\n"
      "FontType                System\r\n"
      "FontSize                3.5\r\n"
      "Hikidasi                1\r\n";
  const std::string written = ReadAll(file_);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 43);

  // A second write leaves only the second content, and no temporary file beside it.
  RunSettings other = Sample();
  other.tKensa = "B";
  WriteParameterFile(file_, other, a);
  EXPECT_NE(ReadAll(file_).find("OperatorName            B\r\n"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(ParameterFileTest, RoundTripRestoresEveryTextEntry) {
  TextAttributes a{10, "ＭＳ ゴシック", 0};
  const RunSettings s = Sample();
  WriteParameterFile(file_, s, a);
  RunSettings restored;
  TextAttributes ra;
  ApplyParameterValues(ReadParameterFile(file_), restored, ra);
  EXPECT_EQ(restored.tKensa, s.tKensa);
  EXPECT_EQ(restored.tUpModelName, s.tUpModelName);
  EXPECT_EQ(restored.tProbe, "");
  EXPECT_EQ(restored.tZahyouTrans, s.tZahyouTrans);
  EXPECT_EQ(restored.tZahyouAng, s.tZahyouAng);
  EXPECT_EQ(ra.FontType, "ＭＳ ゴシック");
  EXPECT_EQ(ra.FontSize, 10.0);
  EXPECT_EQ(ra.Hikidasi, 0);
}

TEST_F(ParameterFileTest, ReadingRules) {
  std::ofstream(file_, std::ios::binary)
      << "/* comment OperatorName\r\n"
         "OperatorName            first\r\n"
         "OperatorName            second\r\n"
         "ProbeRadius_Extra       0.75\r\n"  // a longer key still counts as ProbeR
         "Font\r\n"
         "FontSize                2.5\r\n"
         "FontSize                abc\r\n"  // does not convert: the value before it stays
         "Hikidasi                1\r\n"
         "DrawingNumber\r\n"  // shorter than the key width: empty value
         "operatorname            lower\r\n";
  RunSettings s;
  s.tPartsNo = "kept?";
  TextAttributes a{7.5, "", 0};
  const auto values = ReadParameterFile(file_);
  ApplyParameterValues(values, s, a);
  EXPECT_EQ(s.tKensa, "second");
  EXPECT_EQ(s.tProbe, "0.75");
  EXPECT_EQ(s.tPartsNo, "");
  EXPECT_EQ(a.FontSize, 2.5);
  EXPECT_EQ(a.Hikidasi, 1);
  for (const auto& [key, value] : values) EXPECT_NE(key, "FontType");
}

TEST_F(ParameterFileTest, ReadsCp932FromOlderInstallations) {
  // "OperatorName            検査" with the name in Shift_JIS (0x8C9F 0x8DB8).
  std::ofstream(file_, std::ios::binary) << "OperatorName            \x8C\x9F\x8D\xB8\r\n";
  RunSettings s;
  TextAttributes a;
  ApplyParameterValues(ReadParameterFile(file_), s, a);
  EXPECT_EQ(s.tKensa, "検査");
}

// One line that is not UTF-8 (a name another program saved in CP932, or bytes of no encoding)
// leaves every other line as it is.
TEST_F(ParameterFileTest, EachLineIsDecodedOnItsOwn) {
  std::ofstream(file_, std::ios::binary) << "OperatorName            検査 太郎\r\n"
                                            "InputPoints             /data/\x93\xfa.csv\r\n"
                                            "DrawingNumber           A-\xff\r\n"
                                            "FontType                \xff\r\n"
                                            "InputCatiaModel         /data/部品.step\r\n";
  RunSettings s;
  TextAttributes a{0, "System", 0};
  ApplyParameterValues(ReadParameterFile(file_), s, a);
  EXPECT_EQ(s.tKensa, "検査 太郎");
  EXPECT_EQ(s.tPointFile, "/data/日.csv");
  EXPECT_EQ(s.tModelName, "/data/部品.step");
  // Bytes that are neither come back unchanged, for validation to refuse by name.
  EXPECT_EQ(s.tPartsNo, "A-\xff");
  // The font type has no entry that validation could name: the value before it stays.
  EXPECT_EQ(a.FontType, "System");
}

// Something other than a regular file in the parameter file's place is named, and never opened:
// opening a FIFO would wait for a writer at every start of the program.
TEST_F(ParameterFileTest, OnlyARegularFileIsRead) {
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] {
    std::string refusal;
    const ParameterEntries entries = ReadParameterFile(file_, &refusal);
    return std::make_pair(entries, refusal);
  });
  if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);  // lets the reader go
    if (fd >= 0) ::close(fd);
    ADD_FAILURE() << "the reader waited on the FIFO";
  }
  const auto [entries, refusal] = read.get();
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(refusal, "実行パラメータファイルではなく名前付きパイプです: " + file_);

  fs::remove(file_);
  fs::create_directories(file_);
  std::string folderRefusal;
  EXPECT_TRUE(ReadParameterFile(file_, &folderRefusal).empty());
  EXPECT_EQ(folderRefusal, "実行パラメータファイルではなくフォルダです: " + file_);

  // A missing file is the first start, not a fault.
  std::string none;
  EXPECT_TRUE(ReadParameterFile((dir_ / "none.dat").string(), &none).empty());
  EXPECT_EQ(none, "");
}

TEST_F(ParameterFileTest, MissingFileYieldsNothingAndUnwritableFolderThrows) {
  EXPECT_TRUE(ReadParameterFile((dir_ / "none.dat").string()).empty());
  try {
    WriteParameterFile((dir_ / "missing-folder" / "verolinSet.dat").string(), Sample(), {});
    FAIL() << "expected a HostError";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.description(), "No such file or directory");
  }
}

// The settings file is replaced as the workbook is: it keeps the mode the user gave it, and the
// temporary file a killed save left beside it is removed.
TEST_F(ParameterFileTest, ReplacingKeepsTheModeAndRemovesAKilledSavesTemporary) {
  const fs::path path = dir_ / "verolinSet.dat";
  WriteParameterFile(path.string(), Sample(), {});
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const fs::path stale = dir_ / SavingFileName("verolinSet.dat", child, ".Ab12Cd");
  std::ofstream(stale) << "half";

  WriteParameterFile(path.string(), Sample(), {});
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace verolin
