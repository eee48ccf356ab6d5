#include "run/run_log.h"

namespace verolin {

void RunLog::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
}

void RunLog::WriteLine(const std::string& text) {
  if (file_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fwrite("\r\n", 1, 2, file_);
  std::fflush(file_);
}

void RunLog::Close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace verolin
