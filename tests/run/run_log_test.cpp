#include "run/run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
}  // namespace verolin
