#include "run/run_log.h"

namespace verolin {

void RunLog::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return;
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
