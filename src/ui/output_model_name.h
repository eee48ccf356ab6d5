#pragma once
// The result model's default path, derived from the chosen input model.

#include <string>

namespace verolin {

// "-Verolin" goes before the extension of the file name ("/m/part.stp" -> "/m/part-Verolin.stp").
// Only a dot in the file name counts: a dot in a folder name is no extension, and a file name
// without a dot gets "-Verolin" appended. An empty path stays empty.
std::string OutputModelName(const std::string& path);

}  // namespace verolin
