#pragma once
// One running program per application folder. The lock lives in the temporary folder, named after
// the application folder, so a fresh application folder gets no file until the first run.

#include <QLockFile>
#include <string>

namespace verolin {

class UserInterface;

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& appFolder);
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another program holds the lock of this application folder.
  bool IsFirst() const { return first_; }

  // The lock file's path for an application folder.
  static std::string LockPath(const std::string& appFolder);

 private:
  QLockFile lock_;
  bool first_ = false;
};

// Shows "Verolinは起動しています。" (warning, titled "Verolin") when another instance runs.
// Returns true when this program may go on.
bool CheckSingleInstance(const SingleInstance& instance, UserInterface& ui);

}  // namespace verolin
