#pragma once
// Whole-file reading and atomic replacement. Failures throw HostError with strerror text and errno.

#include <cstddef>
#include <string>

namespace verolin::xlsx {

// The bytes of a regular file of at most `maxBytes`. Anything else is refused by its name before
// it is opened: a folder (EISDIR), a FIFO, socket or device (EINVAL); a larger file gets EFBIG.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash leaves either the old file or the new one, never half a file. A new file gets
// the mode 0666 less the umask; an existing one keeps its mode.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace verolin::xlsx
