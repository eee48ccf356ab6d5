#include "hosts/occt/stale_saving_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace verolin::occt {
namespace {
namespace fs = std::filesystem;

// A process id that certainly runs no more: a child that has ended and been reaped.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(StaleSavingFiles, OnlyFilesOfEndedSavesOfTheSameNameGo) {
  const fs::path folder =
      fs::temp_directory_path() / ("verolin-stale-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const long dead = DeadPid();
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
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
  fs::remove_all(folder);
}

}  // namespace
}  // namespace verolin::occt
