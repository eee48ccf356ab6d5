/*
 * Builds the hidden temporary names used while saving, and clears out the ones left by saves that
 * died. RemoveStaleSavingFiles scans a folder for names of the same shape, reads the process id
 * between prefix and tail, and removes a file only when kill with signal 0 reports that no such
 * process exists.
 */
#include "hosts/saving_files.h"

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace verolin {
namespace {

constexpr std::string_view kRandom = "XXXXXX";

// Compares a candidate tail with the expected one of the same length; when the expected tail ends
// in "XXXXXX", those last six characters match anything, e.g. tail ".tmpXXXXXX" fits ".tmpa1B2c3".
bool TailFits(std::string_view found, std::string_view tail) {
  if (found.size() != tail.size()) return false;
  const bool random = tail.size() >= kRandom.size() && tail.ends_with(kRandom);
  const std::size_t fixed = random ? tail.size() - kRandom.size() : tail.size();
  return found.substr(0, fixed) == tail.substr(0, fixed);
}

}  // namespace

std::string SavingFileName(const std::string& name, long pid, const std::string& tail) {
  return "." + name + ".saving-" + std::to_string(pid) + tail;
}

void RemoveStaleSavingFiles(const std::string& folder, const std::string& name,
                            const std::string& tail) {
  namespace fs = std::filesystem;
  const std::string prefix = "." + name + ".saving-";
  std::error_code ec;
  // An error opening or advancing the iterator ends the scan without a report.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string found = it->path().filename().string();
    // The name must leave at least one character between prefix and tail for the process id.
    if (found.size() <= prefix.size() + tail.size() || found.rfind(prefix, 0) != 0 ||
        !TailFits(std::string_view(found).substr(found.size() - tail.size()), tail)) {
      continue;
    }
    const std::string digits =
        found.substr(prefix.size(), found.size() - prefix.size() - tail.size());
    // At most nine digits keep stol within the range of long, so it cannot throw; leading zeros
    // are accepted.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const long pid = std::stol(digits);
    // Only a process that is certainly gone: a live one (or one we may not signal) may be saving.
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    // A file that cannot be removed is skipped.
    fs::remove(it->path(), removeError);
  }
}

}  // namespace verolin
