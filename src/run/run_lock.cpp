#include "run/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace verolin {

std::string RunLockPath(const std::string& appFolder) {
  if (appFolder.empty()) return "verolin.run.lock";
  return appFolder + (appFolder.back() == '/' ? "" : "/") + "verolin.run.lock";
}

RunLock::RunLock(const std::string& appFolder) {
  fd_ = ::open(RunLockPath(appFolder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  // flock is released by the kernel when the holder dies, so a killed run never blocks the next.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    busy_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace verolin
