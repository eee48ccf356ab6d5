#pragma once
// Whole-file reading and atomic replacement. Failures throw HostError with strerror text and errno.

#include <cstddef>
#include <string>

namespace verolin::xlsx {

// The bytes of a regular file of at most `maxBytes`. Anything else is refused by its name before
// it is opened: a folder (EISDIR), a FIFO, socket or device (EINVAL); a larger file gets EFBIG.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes);

// verolin::WriteFileAtomically, with the path in the error's description.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace verolin::xlsx
