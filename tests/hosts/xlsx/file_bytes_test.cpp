#include "hosts/xlsx/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
  EXPECT_EQ(ReadFileBytes(path), "second, longer");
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
  ExpectHostError([&] { ReadFileBytes(path); }, path + ": No such file or directory", ENOENT);
  ExpectHostError([&] { ReadFileBytes(folder.path()); }, folder.path() + ": Is a directory",
                  EISDIR);
}

}  // namespace
}  // namespace verolin::xlsx::testing
