#include "run/run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
