#include "run/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/atomic_file.h"
#include "hosts/host_error.h"

namespace verolin {

void RunLog::Open(const std::string& path) {
  Close();
  // A new file takes the log's name, as every other output is replaced: opening the name itself
  // would follow a symbolic link (or a second hard link) and truncate a file that is not the log.
  TemporaryFile temp;
  try {
    temp = CreateTemporaryBeside(path);
  } catch (const HostError&) {
    return;
  }
  const int fd = temp.fd;
  if (::rename(temp.path.c_str(), path.c_str()) != 0) {
    ::close(fd);
    ::unlink(temp.path.c_str());
    return;
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    return;
  }
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  lastFlush_ = std::chrono::steady_clock::now();
}

void RunLog::WriteLine(const std::string& text) {
  if (file_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fwrite("\r\n", 1, 2, file_);
  const auto now = std::chrono::steady_clock::now();
  if (now - lastFlush_ >= kFlushInterval) {
    std::fflush(file_);
    lastFlush_ = now;
  }
}

void RunLog::Flush() {
  if (file_ == nullptr) return;
  std::fflush(file_);
  lastFlush_ = std::chrono::steady_clock::now();
}

void RunLog::Close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace verolin
