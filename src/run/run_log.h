#pragma once
// The run log writer. A log that cannot be opened never stops a run: writes on a closed log do
// nothing. Lines end with CR LF and are written as UTF-8.
//
// Lines are buffered: a run can log tens of thousands of lines, and flushing each one cost more
// than the measurement that produced it. The buffer goes to disk at least every kFlushInterval
// while lines keep coming, on Flush (before the run waits for the user) and on Close.

#include <chrono>
#include <cstdio>
#include <string>

namespace verolin {

class RunLog {
 public:
  static constexpr std::chrono::milliseconds kFlushInterval{250};

  RunLog() = default;
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;
  ~RunLog() { Close(); }

  // A new file replaces whatever has the name, also a symbolic link, whose target stays as it
  // was. On failure the writer stays closed.
  void Open(const std::string& path);
  void WriteLine(const std::string& text);
  void Flush();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::chrono::steady_clock::time_point lastFlush_{};
};

}  // namespace verolin
