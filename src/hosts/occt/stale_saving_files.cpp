/*
 * Builds the hidden temporary name that a save writes to, and sweeps a folder for such names whose
 * process has ended. The process id is part of the name, so the sweep parses it back out and asks
 * the kernel, with signal 0, whether that process still exists.
 */
#include "hosts/occt/stale_saving_files.h"

#include <signal.h>

#include <cerrno>
#include <filesystem>

namespace verolin::occt {

std::string SavingFileName(const std::string& stem, long pid, const std::string& extension) {
  return "." + stem + ".saving-" + std::to_string(pid) + extension;
}

void RemoveStaleSavingFiles(const std::string& folder, const std::string& stem,
                            const std::string& extension) {
  namespace fs = std::filesystem;
  const std::string prefix = "." + stem + ".saving-";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A name must be longer than prefix plus extension so that at least one digit lies between
    // them: stem "part" and extension ".xbf" accept ".part.saving-1234.xbf", which leaves "1234".
    if (name.size() <= prefix.size() + extension.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
      continue;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
    // Nine digits at most keep the value below 10^9, inside both long and a 32-bit pid_t, so stol
    // cannot throw and the cast cannot wrap.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const long pid = std::stol(digits);
    // Only a process that is certainly gone: a live one (or one we may not signal) may be saving.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    // The error_code overload keeps a file that vanished or cannot be deleted from stopping the
    // sweep.
    fs::remove(it->path(), removeError);
  }
}

}  // namespace verolin::occt
