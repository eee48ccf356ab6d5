#pragma once
// The run log writer. A log that cannot be opened never stops a run: writes on a closed log do
// nothing. Lines end with CR LF and are written as UTF-8.

#include <cstdio>
#include <string>

namespace verolin {

class RunLog {
 public:
  RunLog() = default;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  ~RunLog() { Close(); }

  // Creates or truncates the file. On failure the writer stays closed.
  void Open(const std::string& path);
  void WriteLine(const std::string& text);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace verolin
