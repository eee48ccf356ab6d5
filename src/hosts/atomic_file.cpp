#include "hosts/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "hosts/host_error.h"
#include "hosts/saving_files.h"

namespace verolin {
namespace {

constexpr const char* kRandomTail = ".XXXXXX";  // mkstemp's template

[[noreturn]] void ThrowErrno(int err) {
  throw HostError(std::strerror(err), err);
}

// Closes the descriptor on every path out; close errors after a successful fsync do not matter.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The mode an existing target has; none for a new one (the creation mode stands).
std::optional<mode_t> ExistingMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  return std::nullopt;
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomTail() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string tail = ".";
  for (int i = 0; i < 6; ++i) tail += kLetters[pick(random)];
  return tail;
}

// Returns 0 or the errno of the first failing call.
int WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Fills the temporary file and closes it; returns 0 or errno.
int FillAndClose(Fd& file, std::optional<mode_t> mode, const std::string& bytes) {
  if (mode && ::fchmod(file.fd, *mode) != 0) return errno;
  if (const int err = WriteAll(file.fd, bytes); err != 0) return err;
  if (::fsync(file.fd) != 0) return errno;
  const int fd = file.fd;
  file.fd = -1;
  return ::close(fd) != 0 ? errno : 0;
}

}  // namespace

TemporaryFile CreateTemporaryBeside(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  for (int attempt = 0;; ++attempt) {
    TemporaryFile t;
    t.path = (folder == "/" ? "" : folder) + "/" + SavingFileName(name, ::getpid(), RandomTail());
    t.fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (t.fd >= 0) return t;
    if (errno != EEXIST || attempt >= 100) ThrowErrno(errno);
  }
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string name = NameOf(path);
  if (name.empty()) ThrowErrno(EISDIR);
  const std::string folder = FolderOf(path);
  const std::optional<mode_t> mode = ExistingMode(path);

  // A hidden name beside the target: rename() is atomic only within one file system. The process
  // id in it lets a later save tell the leftovers of a killed save from a save under way.
  RemoveStaleSavingFiles(folder, name, kRandomTail);
  const TemporaryFile temp = CreateTemporaryBeside(path);
  Fd file{temp.fd};
  int err = FillAndClose(file, mode, bytes);
  if (err == 0 && ::rename(temp.path.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.path.c_str());
    ThrowErrno(err);
  }
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace verolin
