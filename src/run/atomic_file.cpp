/*
 * Writes a whole file by filling a unique temporary file beside the target, syncing and closing
 * it, then renaming it over the target. Each failing step removes the temporary file and throws
 * its errno as HostError.
 */
#include "run/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/host_error.h"

namespace verolin {
namespace {
[[noreturn]] void ThrowErrno(int err) {
  throw HostError(std::strerror(err), err);
}
}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmpXXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) ThrowErrno(errno);
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // An interrupted write is retried; partial writes advance p and shrink left until every byte
      // is out.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      ThrowErrno(err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // mkstemp creates the file 0600; a settings file is as readable as any other file written.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // Both sync and close run before either error is checked, so the descriptor is always closed; a
  // sync error is reported before a close error.
  const int syncErr = ::fsync(fd) != 0 ? errno : 0;
  const int closeErr = ::close(fd) != 0 ? errno : 0;
  if (syncErr != 0 || closeErr != 0) {
    ::unlink(tmp.c_str());
    ThrowErrno(syncErr != 0 ? syncErr : closeErr);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    ThrowErrno(err);
  }
}

}  // namespace verolin
