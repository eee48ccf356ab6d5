#pragma once
// Whole-file writes that never leave half a file behind: a temporary file beside the target,
// flushed to disk, then renamed over it. Every file the program writes as a whole goes through
// here, so they share one policy.

#include <string>

namespace verolin {

// Writes the bytes to a hidden temporary file beside `path` (removing those of killed saves of
// the same name), flushes it and renames it over `path`, so a crash leaves either the old file or
// the new one. A new file gets the mode 0666 less the umask; an existing one keeps its mode.
// Throws HostError(strerror text, errno) on any failure; the target is then unchanged.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace verolin
