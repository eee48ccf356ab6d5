/*
 * Reads and writes the one-line normals file; only a first line equal to "1" reads as true.
 */
#include "run/normals_setting.h"

#include <filesystem>
#include <fstream>

#include "hosts/atomic_file.h"

namespace verolin {

bool ReadNormalsOutward(const std::string& file) {
  // Opening a FIFO would wait for a writer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return false;
  // Lines are written ending in CR LF, and getline leaves the CR in place, so it is dropped before
  // comparing.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line == "1";
}

void WriteNormalsOutward(const std::string& file, bool outward) {
  WriteFileAtomically(file, outward ? "1\r\n" : "0\r\n");
}

}  // namespace verolin
