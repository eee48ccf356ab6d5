/*
 * Looks for the lock file of a spreadsheet application beside a workbook path, going only by
 * names.
 */
#include "hosts/xlsx/lock_file.h"

#include <sys/stat.h>

namespace verolin::xlsx {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a lock that is a dangling link still counts.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string SpreadsheetLockFile(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in '/' names no file, so it has no lock.
  if (name.empty()) return {};
  for (const std::string& lock : {folder + ".~lock." + name + "#", folder + "~$" + name}) {
    if (Exists(lock)) return lock;
  }
  return {};
}

bool HasSpreadsheetLockFile(const std::string& path) {
  return !SpreadsheetLockFile(path).empty();
}

}  // namespace verolin::xlsx
