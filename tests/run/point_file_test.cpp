#include "run/point_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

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
      {"carriage returns alone end lines",
       "1,2,3\r4,5,6\r7,8,9",
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"all three line ends in one file",
       "1,2,3\r\n4,5,6\n7,8,9\r\r\n10,11,12\n",
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}},
      {"coordinates just inside the range",
       "99999999.9,-99999999.9,0\n",
       {{99999999.9, -99999999.9, 0}}},
      {"blanks around items", " 12.5 , -3.25,100 \n", {{12.5, -3.25, 100}}},
      {"no final line end", "1,2,3\n7,8,9", {{1, 2, 3}, {7, 8, 9}}},
      {"blank lines hold no item", "1,2,3\n\n  \n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}},
      {"empty file", "", {}},
      {"one trailing comma per line",
       "12.5,10.25,20.5,\r\n1,2,3,\r\n",
       {{12.5, 10.25, 20.5}, {1, 2, 3}}},
      {"UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1,2,3\r\n4,5,6\r\n",
       {{1, 2, 3}, {4, 5, 6}}},
      {"byte-order mark before a blank line", "\xEF\xBB\xBF\r\n1,2,3\n", {{1, 2, 3}}},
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
      // Other layouts: the line and what was found are named, nothing is read as shifted items.
      {"two columns", "1,2,3\n4,5\n",
       "1行の項目数が違います。(2行目: 2個 \"4,5\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 1},
      {"point-number column first", "1,12.5,10.25,20.5\n2,37.75,44.5,20.542\n",
       "1行の項目数が違います。(1行目: 4個 \"1,12.5,10.25,20.5\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 0},
      {"two trailing commas", "1,2,3,,\n",
       "1行の項目数が違います。(1行目: 5個 \"1,2,3,,\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 0},
      {"number column with trailing comma", "1,2,3,4,\n",
       "1行の項目数が違います。(1行目: 5個 \"1,2,3,4,\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 0},
      {"tab-separated", "1,2,3\n4\t5\t6\n",
       "区切り文字が違います。(2行目: タブ区切り \"4\t5\t6\") 区切り文字はカンマです。", 13, 1},
      {"semicolon-separated", "1;2;3\n",
       "区切り文字が違います。(1行目: セミコロン区切り \"1;2;3\") 区切り文字はカンマです。", 13, 0},
      {"blank-separated", "1 2 3\r\n",
       "区切り文字が違います。(1行目: 空白区切り \"1 2 3\") 区切り文字はカンマです。", 13, 0},
      {"semicolons beside commas", "1;5,2,3\n",
       "区切り文字が違います。(1行目: セミコロン区切り \"1;5,2,3\") 区切り文字はカンマです。", 13,
       0},
      {"CP932 text is shown decoded", "\x93\xfa,1,2\n", "型が一致しません。(1行目: \"日\")", 13, 0},
      // An empty item would otherwise drop the line and renumber every later point.
      {"empty middle item", "1,2,3\n10,,20.5\n4,5,6\n",
       "空の項目があります。(2行目: \"10,,20.5\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 1},
      {"empty first item", ",2,3\n",
       "空の項目があります。(1行目: \",2,3\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 0},
      {"two items and a trailing comma", "1,2,3\n1,2,\n",
       "空の項目があります。(2行目: \"1,2,\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 1},
      {"blank item", "1, ,3\n",
       "空の項目があります。(1行目: \"1, ,3\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 0},
      // Line numbers count carriage returns as line ends.
      {"carriage-return file with two columns", "1,2,3\r4,5\r",
       "1行の項目数が違います。(2行目: 2個 \"4,5\") 1行に X,Y,Z "
       "の3つの数値をカンマで区切って書いて下さい。",
       13, 1},
      {"coordinate beyond the range", "1,2,3\r\n4,2e100,6\r\n",
       "座標値が大きすぎます。(2行目: \"2e100\") 座標値は絶対値が 100000000 "
       "未満の数値で書いて下さい。",
       6, 1},
      {"coordinate at the limit", "-1e8,0,0\n",
       "座標値が大きすぎます。(1行目: \"-1e8\") 座標値は絶対値が 100000000 "
       "未満の数値で書いて下さい。",
       6, 0},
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

TEST_F(PointFileTest, FolderIsNamedAsSuch) {
  const std::string folder = path_ + "-dir";
  fs::create_directories(folder);
  MeasuredPoints pts;
  testing::ScriptedUi ui;
  int ier = 0;
  getPtData(folder, pts, ier, ui);
  fs::remove(folder);
  EXPECT_EQ(ier, -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "点群ファイルではなくフォルダです: " + folder +
                                     "\rErrCode : " + std::to_string(EISDIR));
}

// Anything that is not a regular file is refused with its kind and name, never opened: opening a
// FIFO would wait for a writer that never comes.
TEST_F(PointFileTest, OnlyRegularFilesAreRead) {
  const std::string fifo = path_ + "-fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string message;
    int code;
  } cases[] = {
      {fifo, "点群ファイルではなく名前付きパイプです: " + fifo, EINVAL},
      {"/dev/null", "点群ファイルではなくデバイスです: /dev/null", EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = std::async(std::launch::async, [&] {
      MeasuredPoints pts;
      return ReadPointFile(c.path, pts);
    });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Lets a reader that is waiting on the FIFO go, so that the failure is reported.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ADD_FAILURE() << "the reader waited on " << c.path;
    }
    const std::optional<PointFileError> error = read.get();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, c.message);
    EXPECT_EQ(error->code, c.code);
  }
  fs::remove(fifo);
}

// A reader that stops at the limit closes the file long before the writer has written it all;
// one that reads the whole file first does not.
class PointFileStreamTest : public PointFileTest {
 protected:
  static constexpr std::size_t kOffered = 16u << 20;

  // Offers `chunk` repeatedly through a named pipe; returns how many bytes the reader took.
  std::size_t Offer(const std::string& chunk, std::optional<PointFileError>& error) {
    const std::string fifo = path_ + "-fifo";
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      while (fd >= 0 && written < kOffered) {
        const ssize_t n = ::write(fd, chunk.data(), chunk.size());
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
      }
      if (fd >= 0) ::close(fd);
    });
    MeasuredPoints pts;
    std::ifstream in(fifo, std::ios::binary);
    error = ReadPoints(in, pts);
    in.close();
    writer.join();
    fs::remove(fifo);
    return written;
  }
};

TEST_F(PointFileStreamTest, StopsAtTheFirstPointBeyondTheLimit) {
  std::optional<PointFileError> error;
  const std::size_t taken = Offer("1.5,2.5,3.5\n", error);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description, "点群ファイルの点数が上限の2000点を超えています。");
  EXPECT_LT(taken, kOffered / 8);
}

TEST_F(PointFileStreamTest, StopsAtAnOverlongLine) {
  std::optional<PointFileError> error;
  const std::size_t taken = Offer(std::string(4096, '7'), error);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description,
            "1行目が長すぎます。(1000バイトを超えています) 点群ファイルではないようです。");
  EXPECT_EQ(error->code, 9);
  EXPECT_LT(taken, kOffered / 8);
}

}  // namespace
}  // namespace verolin
