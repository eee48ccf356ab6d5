#include "hosts/xlsx/lock_file.h"

#include <sys/stat.h>

namespace verolin::xlsx {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool HasSpreadsheetLockFile(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return false;
  return Exists(folder + ".~lock." + name + "#") || Exists(folder + "~$" + name);
}

}  // namespace verolin::xlsx
