// Runs the built verolin-cli as a user would, in an application folder of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
namespace fs = std::filesystem;

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CliRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("verolin-cli-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }

  ProcessResult Run(const std::string& args) {
    const fs::path out = home_ / "stdout.txt", err = home_ / "stderr.txt";
    const std::string cmd = "VEROLIN_HOME='" + home_.string() + "' '" VEROLIN_CLI_PATH "' " + args +
                            " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    ProcessResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  fs::path home_;
};

TEST_F(CliRunTest, EmptyEntriesGiveTheFirstInputErrorAndTouchNothing) {
  const ProcessResult r = Run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] 検査者を入力して下さい。\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(home_)) << "a failed validation must create no file";
}

TEST_F(CliRunTest, RestoresEntriesFromTheParameterFile) {
  std::ofstream(home_ / "verolinSet.dat", std::ios::binary)
      << "OperatorName            山田\r\nDrawingNumber           A-1\r\n";
  const ProcessResult r = Run("");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "[Input Error] 点群ファイルを選択して下さい。\n");
}

TEST_F(CliRunTest, BadOptionsAndHelp) {
  ProcessResult r = Run("--cDispUpdate=yes");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--cDispUpdate は次のいずれかです"), std::string::npos);
  r = Run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--tKensa"), std::string::npos);
}

}  // namespace
