#include "hosts/xlsx/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "hosts/atomic_file.h"
#include "hosts/host_error.h"
#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

// Closes the descriptor on every path out; close errors after a successful fsync do not matter.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "of another kind";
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
  try {
    verolin::WriteFileAtomically(path, bytes);
  } catch (const HostError& e) {
    ThrowFileError(path, static_cast<int>(e.code()));
  }
}
}  // namespace verolin::xlsx
