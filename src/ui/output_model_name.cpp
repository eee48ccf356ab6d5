#include "ui/output_model_name.h"

namespace verolin {

std::string OutputModelName(const std::string& path) {
  if (path.empty()) return path;
  // '/' and '.' are single bytes in UTF-8, so byte positions are safe here.
  const auto slash = path.rfind('/');
  const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + "-Verolin";
  return path.substr(0, dot) + "-Verolin" + path.substr(dot);
}

}  // namespace verolin
