/*
 * Keeps one on/off switch per file: a read accepts only a regular file whose first line is exactly
 * 1, and a write replaces the whole file.
 */
#include "run/setting_flag.h"

#include <filesystem>
#include <fstream>

#include "hosts/atomic_file.h"

namespace verolin {

bool ReadSettingFlag(const std::string& file) {
  // Opening a FIFO would wait for a writer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  // A CR LF ending leaves the CR on the line, so it is dropped first.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line == "1";
}

void WriteSettingFlag(const std::string& file, bool on) {
  WriteFileAtomically(file, on ? "1\r\n" : "0\r\n");
}

}  // namespace verolin
