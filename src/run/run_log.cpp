#include "run/run_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolin {

void RunLog::Open(const std::string& path) {
  Close();
  // A new file takes the log's name, as every other output is replaced: opening the name itself
  // would follow a symbolic link (or a second hard link) and truncate a file that is not the log.
  const std::size_t slash = path.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string temp = path.substr(0, nameAt) + "." + path.substr(nameAt) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  // mkstemp creates the file 0600; the log is as readable as any other file written.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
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
