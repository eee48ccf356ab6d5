#include "hosts/xlsx/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "hosts/saving_files.h"
#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

constexpr const char* kRandomTail = ".XXXXXX";  // mkstemp's template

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

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "of another kind";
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

void CheckRegularFile(const std::string& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) ThrowFileError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    ThrowXlsxError(path + ": not a regular file (" + KindOf(st.st_mode) + ")", EINVAL);
  }
}

}  // namespace

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  // Checked before opening: opening a FIFO waits for a writer, reading a device may never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) ThrowFileError(path, errno);
  CheckRegularFile(path, st);
  // Should the name be swapped for a FIFO after the check, opening does not wait.
  Fd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) ThrowFileError(path, errno);
  if (::fstat(file.fd, &st) != 0) ThrowFileError(path, errno);
  CheckRegularFile(path, st);
  const auto tooLarge = [&] {
    const bool megabytes = maxBytes % (std::size_t{1} << 20) == 0;
    ThrowXlsxError(path + ": larger than the limit of " +
                       (megabytes ? std::to_string(maxBytes >> 20) + " MB"
                                  : std::to_string(maxBytes) + " bytes"),
                   EFBIG);
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) tooLarge();  // it grew while we read
  }
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) ThrowFileError(path, EISDIR);
  const std::string folder = FolderOf(path);
  const mode_t mode = NewFileMode(path);

  // A hidden name beside the target: rename() is atomic only within one file system. The process
  // id in it lets a later save tell the leftovers of a killed save from a save under way.
  RemoveStaleSavingFiles(folder, name, kRandomTail);
  std::string temp =
      (folder == "/" ? "" : folder) + "/" + SavingFileName(name, ::getpid(), kRandomTail);
  Fd file{::mkstemp(temp.data())};
  if (file.fd < 0) ThrowFileError(path, errno);
  int err = FillAndClose(file, mode, bytes);
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    ThrowFileError(path, err);
  }
  // The rename reaches the disk with the folder's metadata; failing that loses nothing written.
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace verolin::xlsx
