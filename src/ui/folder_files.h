#pragma once
// The two folder files that remember where the point file and the model file were chosen last:
// one line each, the folder with its trailing '/'. Every error is ignored: a missing or unreadable
// file gives no folder, a file that cannot be written is simply not updated.

#include <string>

namespace verolin {

// The first line of the file (UTF-8, or CP932 from older installations); empty when missing.
std::string ReadLastFolder(const std::string& folderFile);

// Replaces the file with the one line folder + CR LF.
void WriteLastFolder(const std::string& folderFile, const std::string& folder);

}  // namespace verolin
