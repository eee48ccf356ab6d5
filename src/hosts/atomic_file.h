#pragma once
// Whole-file writes that never leave half a file behind: a temporary file beside the target,
// flushed to disk, then renamed over it. Every file the program writes as a whole goes through
// here, so they share one policy:
// - the temporary file is created with mode 0666 and the process umask applies (the umask is
//   never changed: other threads create files meanwhile); an existing target's mode is kept;
// - its data is fsync'ed before the rename, and the folder after it, so a crash or power loss
//   leaves the old file or the new one; a failed fsync of the folder loses nothing and is ignored.

#include <string>

namespace verolin {

// A new, empty file beside `path` with a fresh hidden name (".NAME.saving-PID.XXXXXX"), created
// with mode 0666 less the umask and opened for writing (close-on-exec). Throws HostError(strerror
// text, errno).
struct TemporaryFile {
  int fd = -1;
  std::string path;
};
TemporaryFile CreateTemporaryBeside(const std::string& path);

// Writes the bytes to a hidden temporary file beside `path` (removing those of killed saves of
// the same name), flushes it and renames it over `path`, so a crash leaves either the old file or
// the new one. A new file gets the mode 0666 less the umask; an existing one keeps its mode.
// Throws HostError(strerror text, errno) on any failure; the target is then unchanged.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace verolin
