#pragma once
// Text files are written as UTF-8; files from the original Windows installations are CP932.

#include <string>
#include <vector>

namespace verolin {

// UTF-8 as it stands when valid, else decoded from CP932 (undecodable bytes become U+FFFD).
std::string DecodeTextFile(const std::string& bytes);

// Code points of a UTF-8 text, for counting characters (columns, positions).
std::u32string Utf8ToCodePoints(const std::string& text);
std::string CodePointsToUtf8(const std::u32string& text);

// Splits at CR LF, LF or CR; a final line end does not add an empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace verolin
