#include "hosts/xlsx/file_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "hosts/host_error.h"

#include "xlsx_test_package.h"

namespace verolin::xlsx::testing {
namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder folder;
  const std::string path = folder.File("r1.xlsx");
  WriteFileAtomically(path, "first");
  WriteFileAtomically(path, "second, longer");
  EXPECT_EQ(ReadFileBytes(path, 100), "second, longer");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"r1.xlsx"});
}

TEST(WriteFileAtomically, KeepsTheModeOfAnExistingFile) {
  TempFolder folder;
  const std::string path = folder.File("r1.xlsx");
  WriteFileAtomically(path, "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "second");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST(WriteFileAtomically, FailureLeavesTheTargetAsItWas) {
  TempFolder folder;
  // A folder in the way: the rename fails after the temporary file was written.
  const std::string path = folder.File("r1.xlsx");
  std::filesystem::create_directory(path);
  ExpectHostError([&] { WriteFileAtomically(path, "data"); }, path + ": Is a directory", EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"r1.xlsx"});

  const std::string missing = folder.File("no/such/r1.xlsx");
  ExpectHostError([&] { WriteFileAtomically(missing, "data"); },
                  missing + ": No such file or directory", ENOENT);
}

TEST(ReadFileBytes, ReportsTheSystemError) {
  TempFolder folder;
  const std::string path = folder.File("missing.xlsx");
  ExpectHostError([&] { ReadFileBytes(path, 100); }, path + ": No such file or directory", ENOENT);
  ExpectHostError([&] { ReadFileBytes(folder.path(), 100); }, folder.path() + ": Is a directory",
                  EISDIR);
}

// A FIFO without a writer would hold a reader forever; a device may never end. Both are refused
// by name without being opened: a writer that tries to join a reader finds none.
TEST(ReadFileBytes, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  TempFolder folder;
  const std::string fifo = folder.File("template.xlsx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string description;
  };
  const Case cases[] = {
      {fifo, fifo + ": not a regular file (a FIFO)"},
      {"/dev/null", "/dev/null: not a regular file (a character device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = std::async(std::launch::async, [&] { ReadFileBytes(c.path, 100); });
    bool openedForReading = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (read.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end) {
      if (c.path != fifo) continue;
      // Succeeds only while a reader has the FIFO open; closing it lets that reader go on.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) {
        openedForReading = true;
        ::close(writer);
      }
    }
    ASSERT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "still reading";
    EXPECT_FALSE(openedForReading);
    ExpectHostError([&] { read.get(); }, c.description, EINVAL);
  }
}

// A process id that certainly runs no more: a child that has ended and been reaped.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(WriteFileAtomically, RemovesTheTemporariesOfKilledSavesOfTheSameName) {
  TempFolder folder;
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".r1.xlsx.saving-" + dead + ".Ab3dE9", true},    // a killed save
      {".r1.xlsx.saving-" + alive + ".Ab3dE9", false},  // a save under way
      {".r2.xlsx.saving-" + dead + ".Ab3dE9", false},   // another workbook
      {".r1.xlsx.Ab3dE9", false},                       // no process id to go by
  };
  for (const Case& c : cases) std::ofstream(folder.File(c.name)) << "half a workbook";
  WriteFileAtomically(folder.File("r1.xlsx"), "saved");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::filesystem::exists(folder.File(c.name)), !c.removed);
  }
  EXPECT_EQ(ReadFileBytes(folder.File("r1.xlsx"), 100), "saved");
}

// A file-size limit reached while saving is a failed save like any other: the write reports
// EFBIG (the program ignores SIGXFSZ), the temporary goes and the old file stays.
TEST(WriteFileAtomically, AFileSizeLimitIsAFailedSave) {
  TempFolder folder;
  const std::string path = folder.File("r1.xlsx");
  WriteFileAtomically(path, "old");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WriteFileAtomically(path, std::string(5000, 'x'));
    } catch (const HostError& e) {
      ::_exit(e.code() == EFBIG && e.description() == path + ": File too large" ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway; 2: another error";
  EXPECT_EQ(ReadFileBytes(path, 100), "old");
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"r1.xlsx"});
}

}  // namespace
}  // namespace verolin::xlsx::testing
