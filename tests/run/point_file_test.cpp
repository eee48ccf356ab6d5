#include "run/point_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fakes/scripted_ui.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

class PointFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("verolin-pts-" + std::to_string(::getpid()))).string();
  }
  void TearDown() override { fs::remove(path_); }
  void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }

  std::string path_;
};

TEST_F(PointFileTest, ReadsRecordsAndSkipsIncompleteOnes) {
  struct Case {
    const char* name;
    const char* content;
    std::vector<Vec3> expected;
  } cases[] = {
      {"two lines", "1,2,3\r\n4,5,6\r\n", {{1, 2, 3}, {4, 5, 6}}},
      {"empty middle item skips the record", "1,,3\n4,5,6\n", {{4, 5, 6}}},
      {"blanks around items", " 12.5 , -3.25,100 \n", {{12.5, -3.25, 100}}},
      {"no final line end", "1,2,3\n7,8,9", {{1, 2, 3}, {7, 8, 9}}},
      {"blank lines hold no item", "1,2,3\n\n  \n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}},
      {"items flow across line ends", "1,2\n3\n", {{1, 2, 3}}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.content);
    MeasuredPoints pts;
    testing::ScriptedUi ui;
    int ier = 99;
    getPtData(path_, pts, ier, ui);
    EXPECT_EQ(ier, 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(pts.ptCnt, static_cast<int>(c.expected.size()));
    EXPECT_EQ(pts.ptData, c.expected);
  }
}

TEST_F(PointFileTest, FailuresShowTheWarningAndSetIer) {
  struct Case {
    const char* name;
    std::string content;
    std::string messageStart;
    long code;
    int pointsKept;
  } cases[] = {
      {"header line", "X,Y,Z\n1,2,3\n", "型が一致しません。(1行目: \"X\")", 13, 0},
      {"text in a later record", "1,2,3\n4,five,6\n", "型が一致しません。(2行目: \"five\")", 13, 1},
      {"end of file inside a record", "1,2,3\n4,5\n",
       "ファイルの終わりを越えて読み込もうとしました。(2行目)", 62, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.content);
    MeasuredPoints pts;
    testing::ScriptedUi ui;
    int ier = 0;
    getPtData(path_, pts, ier, ui);
    EXPECT_EQ(ier, -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Verolin");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].text, c.messageStart + "\rErrCode : " + std::to_string(c.code));
    EXPECT_EQ(pts.ptCnt, c.pointsKept);
  }
}

TEST_F(PointFileTest, MissingFileAndCapacity) {
  MeasuredPoints pts;
  testing::ScriptedUi ui;
  int ier = 0;
  getPtData(path_ + "-missing", pts, ier, ui);
  EXPECT_EQ(ier, -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "No such file or directory: " + path_ +
                                     "-missing\rErrCode : " + std::to_string(ENOENT));

  std::string full;
  for (int i = 0; i < MeasuredPoints::kCapacity; ++i) full += std::to_string(i) + ",0,0\n";
  Write(full);
  getPtData(path_, pts, ier, ui);
  EXPECT_EQ(ier, 0);
  EXPECT_EQ(pts.ptCnt, 2000);
  EXPECT_EQ(pts.ptData.back(), (Vec3{1999, 0, 0}));

  // One more record is refused with the limit named, never silently dropped.
  Write(full + "1,1,1\n");
  ui.messages.clear();
  getPtData(path_, pts, ier, ui);
  EXPECT_EQ(ier, -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "点群ファイルの点数が上限の2000点を超えています。\rErrCode : 9");
}

}  // namespace
}  // namespace verolin
