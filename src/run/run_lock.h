#pragma once
// One run at a time per application folder, across programs: the desktop program and any number
// of verolin-cli share its parameter file, its run log and their result names.

#include <string>

namespace verolin {

// The lock file below the application folder.
std::string RunLockPath(const std::string& appFolder);

class RunLock {
 public:
  // Takes the lock without waiting. A folder where no lock file can be made (read-only) does not
  // keep a run from starting: it can write none of the shared files either.
  explicit RunLock(const std::string& appFolder);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // True when another run holds the lock.
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace verolin
