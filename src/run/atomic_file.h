#pragma once
// Whole-file writes that never leave half a file behind: a temporary file beside the target,
// flushed, then renamed over it.

#include <string>

namespace verolin {

// Throws HostError(strerror text, errno) on any failure; the target is then unchanged.
void WriteFileAtomically(const std::string& path, const std::string& content);

}  // namespace verolin
