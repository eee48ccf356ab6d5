#include "hosts/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

mode_t NewFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
int FillAndClose(Fd& file, mode_t mode, const std::string& bytes) {
  if (::fchmod(file.fd, mode) != 0) return errno;
  if (const int err = WriteAll(file.fd, bytes); err != 0) return err;
  if (::fsync(file.fd) != 0) return errno;
  const int fd = file.fd;
  file.fd = -1;
  return ::close(fd) != 0 ? errno : 0;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) ThrowErrno(EISDIR);
  const std::string folder = FolderOf(path);
  const mode_t mode = NewFileMode(path);

  // A hidden name beside the target: rename() is atomic only within one file system. The process
  // id in it lets a later save tell the leftovers of a killed save from a save under way.
  RemoveStaleSavingFiles(folder, name, kRandomTail);
  std::string temp =
      (folder == "/" ? "" : folder) + "/" + SavingFileName(name, ::getpid(), kRandomTail);
  Fd file{::mkstemp(temp.data())};
  if (file.fd < 0) ThrowErrno(errno);
  int err = FillAndClose(file, mode, bytes);
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    ThrowErrno(err);
  }
  // The rename reaches the disk with the folder's metadata; failing that loses nothing written.
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace verolin
