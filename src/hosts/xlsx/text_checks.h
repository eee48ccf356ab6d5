#pragma once
// What a cell text or a number format may hold. A workbook with a character XML cannot carry
// would not open, so such texts are refused before anything is written.

#include <string>
#include <string_view>

namespace verolin::xlsx {

inline constexpr std::size_t kMaxCellTextUnits = 32767;  // UTF-16 units a cell can hold
inline constexpr std::size_t kMaxFormatUnits = 255;

// Throws HostError (kBadRequest) when the text is not valid UTF-8, holds a control character
// other than tab, line feed or carriage return, or is longer than a cell can hold.
void CheckCellText(const std::string& text);

// The same for a number format, which must also not be empty.
void CheckNumberFormat(const std::string& format);

// Whether the text is valid UTF-8 made only of characters that XML allows.
bool IsXmlText(std::string_view text);

}  // namespace verolin::xlsx
