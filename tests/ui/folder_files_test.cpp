/*
 * Tests the file that remembers the last folder. Writing replaces the file with the folder and a
 * CRLF. Reading returns the first line whatever its line end, and also reads a line written in
 * CP932. Both return or do nothing on errors instead of throwing. Each test works in its own
 * QTemporaryDir.
 */
#include "ui/folder_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace verolin {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the CR bytes, so line ends are compared exactly.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FolderFilesTest : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

TEST_F(FolderFilesTest, WritingReplacesTheFileWithOneLine) {
  const std::string file = File("verolinPtFile.dat");
  // Two old lines are written first, so the check shows that the write replaces the file rather
  // than appending.
  std::ofstream(file, std::ios::binary) << "/old/one/\r\n/old/two/\r\n";
  WriteLastFolder(file, "/data/計測/");
  EXPECT_EQ(ReadAll(file), "/data/計測/\r\n");
  EXPECT_EQ(ReadLastFolder(file), "/data/計測/");
}

TEST_F(FolderFilesTest, ReadingTakesTheFirstLineOfAnyLineEnd) {
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  } cases[] = {
      {"crlf", "/a/\r\n/b/\r\n", "/a/"},
      {"lf", "/a/\n", "/a/"},
      {"no line end", "/a/", "/a/"},
      {"empty file", "", ""},
      // "D:\計測\" as an older Windows installation wrote it, in CP932.
      {"cp932", "D:\\\x8c\x76\x91\xaa\\\r\n", "D:\\計測\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One file is reused, and trunc keeps bytes of a longer earlier case from remaining.
    std::ofstream(File("f.dat"), std::ios::binary | std::ios::trunc) << c.content;
    EXPECT_EQ(ReadLastFolder(File("f.dat")), c.expected);
  }
}

TEST_F(FolderFilesTest, ErrorsAreIgnored) {
  EXPECT_EQ(ReadLastFolder(File("missing.dat")), "");
  // A folder in place of the file: nothing can be read, nothing written, nothing thrown.
  fs::create_directories(File("dir.dat"));
  EXPECT_EQ(ReadLastFolder(File("dir.dat")), "");
  EXPECT_NO_THROW(WriteLastFolder(File("dir.dat"), "/x/"));
  // The failed write left the directory in place.
  EXPECT_TRUE(fs::is_directory(File("dir.dat")));
  EXPECT_NO_THROW(WriteLastFolder(File("no/such/folder.dat"), "/x/"));
  // A write into a missing folder does not create that folder.
  EXPECT_FALSE(fs::exists(File("no")));
}

}  // namespace
}  // namespace verolin
