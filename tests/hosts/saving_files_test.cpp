#include "hosts/saving_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace verolin {
namespace {
namespace fs = std::filesystem;

// A process id that certainly runs no more: a child that has ended and been reaped.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class SavingFilesTest : public ::testing::Test {
 protected:
  SavingFilesTest() { fs::create_directories(folder); }
  ~SavingFilesTest() override { fs::remove_all(folder); }

  const fs::path folder =
      fs::temp_directory_path() / ("verolin-stale-" + std::to_string(::getpid()));
  const long dead = DeadPid();
};

struct Case {
  std::string name;
  bool removed;
};

TEST_F(SavingFilesTest, OnlyFilesOfEndedSavesOfTheSameNameAndTailGo) {
  const Case cases[] = {
      {SavingFileName("part-Verolin", dead, ".step"), true},
      {SavingFileName("part-Verolin", ::getpid(), ".step"), false},  // a save under way
      {SavingFileName("part-Verolin", 1, ".step"), false},           // a process that runs
      {SavingFileName("other", dead, ".step"), false},               // another name
      {SavingFileName("part-Verolin", dead, ".xbf"), false},         // another format
      {".part-Verolin.saving-12ab.step", false},
      {"part-Verolin.step", false},
  };
  for (const Case& c : cases) std::ofstream(folder / c.name) << "x";
  EXPECT_EQ(cases[0].name, ".part-Verolin.saving-" + std::to_string(dead) + ".step");

  RemoveStaleSavingFiles(folder.string(), "part-Verolin", ".step");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(folder / c.name), !c.removed);
  }
  // A folder that cannot be listed is no error.
  EXPECT_NO_THROW(RemoveStaleSavingFiles((folder / "none").string(), "part-Verolin", ".step"));
}

TEST_F(SavingFilesTest, ATailEndingInXXXXXXTakesAnySixCharacters) {
  const std::string d = std::to_string(dead);
  const Case cases[] = {
      {".r1.xlsx.saving-" + d + ".aZ09xQ", true},
      {".r1.xlsx.saving-" + d + ".XXXXXX", true},
      {".r1.xlsx.saving-" + std::to_string(::getpid()) + ".aZ09xQ", false},
      {".r1.xlsx.saving-" + d + ".aZ09x", false},    // too short
      {".r1.xlsx.saving-" + d + ".aZ09xQ7", false},  // too long
      {".r1.xlsx.saving-" + d + "_aZ09xQ", false},   // the fixed part differs
      {".r2.xlsx.saving-" + d + ".aZ09xQ", false},
      {".r1.xlsx.aZ09xQ", false},  // no process id: whose it is cannot be told
      {"r1.xlsx", false},
  };
  for (const Case& c : cases) std::ofstream(folder / c.name) << "x";
  EXPECT_EQ(SavingFileName("r1.xlsx", dead, ".XXXXXX"), cases[1].name);

  RemoveStaleSavingFiles(folder.string(), "r1.xlsx", ".XXXXXX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(folder / c.name), !c.removed);
  }
}

}  // namespace
}  // namespace verolin
