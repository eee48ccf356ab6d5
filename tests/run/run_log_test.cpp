#include "run/run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace verolin {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RunLog, TruncatesWritesCrLfAndIgnoresAClosedFile) {
  const std::string path =
      (fs::temp_directory_path() / ("verolin-log-" + std::to_string(::getpid()))).string();
  {
    RunLog log;
    log.Open(path);
    log.WriteLine("first run");
    log.Close();
    log.WriteLine("after close is dropped");
  }
  RunLog log;
  log.Open(path);
  ASSERT_TRUE(log.IsOpen());
  log.WriteLine("START TIME:2026-03-05 9:7:3");
  log.WriteLine("形状セットの存在チェック");
  log.Close();
  EXPECT_EQ(ReadAll(path), "START TIME:2026-03-05 9:7:3\r\n形状セットの存在チェック\r\n");
  fs::remove(path);

  RunLog nowhere;
  nowhere.Open("/nonexistent-verolin-dir/verolin.log");
  EXPECT_FALSE(nowhere.IsOpen());
  nowhere.WriteLine("nothing happens");
  nowhere.Close();
}

// The log is replaced like every other output: a link at its name is replaced, never written
// through, and a file reached by another name keeps its content.
TEST(RunLog, ReplacesALinkAtItsNameAndLeavesTheLinkedFileAlone) {
  const fs::path dir =
      fs::temp_directory_path() / ("verolin-log-link-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "verolin.log";
  const fs::path target = dir / "precious.txt";
  const fs::path hardLinked = dir / "other-name.log";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    fs::path untouched;
  } cases[] = {
      {"symbolic link", [&] { fs::create_symlink(target, log); }, target},
      {"hard link", [&] { fs::create_hard_link(hardLinked, log); }, hardLinked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(log);
    std::ofstream(target, std::ios::binary) << "keep me";
    std::ofstream(hardLinked, std::ios::binary) << "keep me";
    c.arrange();
    RunLog writer;
    writer.Open(log.string());
    ASSERT_TRUE(writer.IsOpen());
    writer.WriteLine("START TIME:2026-03-05 9:7:3");
    writer.Close();
    EXPECT_FALSE(fs::is_symlink(log));
    EXPECT_EQ(ReadAll(log.string()), "START TIME:2026-03-05 9:7:3\r\n");
    EXPECT_EQ(ReadAll(c.untouched.string()), "keep me");
  }
  // Nothing but the log is left beside it.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other-name.log", "precious.txt", "verolin.log"}));
  fs::remove_all(dir);
}

// The log is buffered, but what is written reaches the disk while the run goes on: at the latest
// with the first line after the flush interval, and at once on Flush.
TEST(RunLog, BufferedLinesReachTheDiskOnFlushAndAfterTheInterval) {
  const std::string path =
      (fs::temp_directory_path() / ("verolin-log-flush-" + std::to_string(::getpid()))).string();
  RunLog log;
  log.Open(path);
  ASSERT_TRUE(log.IsOpen());
  log.WriteLine("PT1 error");
  log.Flush();
  EXPECT_EQ(ReadAll(path), "PT1 error\r\n");

  log.WriteLine("PT2 error");
  std::this_thread::sleep_for(RunLog::kFlushInterval + std::chrono::milliseconds(50));
  log.WriteLine("PT3 error");
  EXPECT_EQ(ReadAll(path), "PT1 error\r\nPT2 error\r\nPT3 error\r\n");
  log.Close();
  fs::remove(path);
}

}  // namespace
}  // namespace verolin
