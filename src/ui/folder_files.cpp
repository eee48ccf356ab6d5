#include "ui/folder_files.h"

#include <fstream>
#include <iterator>

#include "hosts/atomic_file.h"
#include "run/text_encoding.h"

namespace verolin {

std::string ReadLastFolder(const std::string& folderFile) {
  try {
    std::ifstream in(folderFile, std::ios::binary);
    if (!in) return {};
    // A folder in the file's place opens but fails to read, by exception.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {};
    const auto lines = SplitLines(DecodeTextFile(bytes));
    return lines.empty() ? std::string{} : lines.front();
  } catch (const std::exception&) {
    return {};
  }
}

void WriteLastFolder(const std::string& folderFile, const std::string& folder) {
  try {
    WriteFileAtomically(folderFile, folder + "\r\n");
  } catch (const std::exception&) {
    // Not remembering the folder costs the user one extra click next time; nothing more.
  }
}

}  // namespace verolin
