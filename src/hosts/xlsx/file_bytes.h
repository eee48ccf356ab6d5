#pragma once
// Whole-file reading and atomic replacement. Failures throw HostError with strerror text and errno.

#include <string>

namespace verolin::xlsx {

std::string ReadFileBytes(const std::string& path);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash leaves either the old file or the new one, never half a file. A new file gets
// the mode 0666 less the umask; an existing one keeps its mode.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace verolin::xlsx
