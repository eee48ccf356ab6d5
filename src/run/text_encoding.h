#pragma once
// Text files are written as UTF-8; files from the original Windows installations are CP932.

#include <string>
#include <vector>

namespace verolin {

// UTF-8 as it stands when valid, else decoded from CP932 (undecodable bytes become U+FFFD).
std::string DecodeTextFile(const std::string& bytes);

// One line of a text file: UTF-8 as it stands when valid, else decoded from CP932 when it is
// CP932 throughout, else the bytes as they are (not valid text, so that whoever uses them can
// refuse them by name). One stray byte thus never changes how the other lines read.
std::string DecodeTextLine(const std::string& bytes);

// Whether an entry can be written into the parameter file and a workbook as it stands: valid
// UTF-8 without control characters other than tab (a line end would split its parameter-file
// line) and without U+FFFE, U+FFFF.
bool IsUsableText(const std::string& text);

// Byte position where the n-th character (0-based) of a UTF-8 text starts; the text's size when
// it has no more than n characters.
std::size_t ByteOffsetOfCharacter(const std::string& text, std::size_t n);

// Code points of a UTF-8 text, for counting characters (columns, positions).
std::u32string Utf8ToCodePoints(const std::string& text);
std::string CodePointsToUtf8(const std::u32string& text);

// Splits at CR LF, LF or CR; a final line end does not add an empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace verolin
