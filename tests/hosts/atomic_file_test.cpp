/*
 * Tests WriteFileAtomically and CreateTemporaryBeside inside a scratch folder that the fixture
 * creates before each test and removes afterwards. The first test writes under three umasks and
 * checks the permission bits, the content, that the umask is left as it was and that nothing
 * besides the targets remains. The second expects failing writes to throw HostError with the errno
 * and exactly the strerror text. The third checks that two temporaries for one target get distinct
 * hidden names in the target's folder.
 */
#include "hosts/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/host_error.h"

namespace verolin {
namespace {
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() { fs::create_directories(folder); }
  ~AtomicFileTest() override { fs::remove_all(folder); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The process id in the name keeps test processes running at the same time out of each other's
  // folders.
  const fs::path folder =
      fs::temp_directory_path() / ("verolin-atomic-" + std::to_string(::getpid()));
};

// A new file takes the umask as any file the user creates; the umask itself stays as it was.
TEST_F(AtomicFileTest, ANewFileTakesTheUmaskWhichStaysUnchanged) {
  for (const mode_t umask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    SCOPED_TRACE(umask);
    // ::umask returns the mask it replaces. The value it returns when restoring below is the mask
    // in force after the write, so comparing it shows the write did not change it.
    const mode_t before = ::umask(umask);
    const fs::path path = folder / ("new-" + std::to_string(umask) + ".dat");
    WriteFileAtomically(path.string(), "content");
    const mode_t after = ::umask(before);
    EXPECT_EQ(after, umask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A created file gets 0666 with the umask bits cleared, e.g. umask 027 gives 0640.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~umask);
    EXPECT_EQ(Read(path), "content");
  }
  // One file per umask and no leftover temporaries.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST_F(AtomicFileTest, FailuresCarryTheSystemTextWithoutThePath) {
  // A missing parent directory gives ENOENT; a trailing slash names the folder itself and gives
  // EISDIR.
  const struct {
    std::string path;
    int code;
  } cases[] = {
      {(folder / "missing" / "a.dat").string(), ENOENT},
      {folder.string() + "/", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      WriteFileAtomically(c.path, "x");
      ADD_FAILURE() << "expected a HostError";
    } catch (const HostError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.description(), std::strerror(c.code));
    }
  }
}

TEST_F(AtomicFileTest, TemporaryFilesAreFreshHiddenNamesBesideTheTarget) {
  const std::string target = (folder / "r.dat").string();
  const TemporaryFile a = CreateTemporaryBeside(target);
  const TemporaryFile b = CreateTemporaryBeside(target);
  ::close(a.fd);
  ::close(b.fd);
  EXPECT_NE(a.path, b.path);
  for (const std::string& p : {a.path, b.path}) {
    EXPECT_EQ(fs::path(p).parent_path(), folder);
    // rfind with position 0 is a starts-with test: a dot, the target's name, ".saving-", the pid
    // and a dot. Only what follows differs between a and b.
    EXPECT_EQ(fs::path(p).filename().string().rfind(
                  ".r.dat.saving-" + std::to_string(::getpid()) + ".", 0),
              0U)
        << p;
  }
}

}  // namespace
}  // namespace verolin
