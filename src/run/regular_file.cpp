/*
 * Classifies a path by its file mode and opens it for reading only when it is a regular file,
 * checking the mode once by name and again on the open descriptor.
 */
#include "run/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace verolin {
namespace {

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "フォルダ";
  if (S_ISFIFO(mode)) return "名前付きパイプ";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "デバイス";
  if (S_ISSOCK(mode)) return "ソケット";
  return "通常のファイルでないもの";
}

int Refuse(const std::string& kind) {
  // Callers read errno after -1, so a folder gives EISDIR and every other kind gives EINVAL.
  errno = kind == "フォルダ" ? EISDIR : EINVAL;
  return -1;
}

}  // namespace

std::string NonRegularFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return KindOf(st.st_mode);
}

int OpenRegularFile(const std::string& path, std::string& notRegularKind) {
  notRegularKind = NonRegularFileKind(path);
  if (!notRegularKind.empty()) return Refuse(notRegularKind);
  // Not blocking, in case a FIFO took the file's place after the test above.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  // Re-tested on the descriptor: a path replaced by another kind after the stat is closed and
  // refused.
  notRegularKind = KindOf(st.st_mode);
  if (!notRegularKind.empty()) {
    ::close(fd);
    return Refuse(notRegularKind);
  }
  return fd;
}

}  // namespace verolin
