/*
 * Validates cell texts and number formats before they are written, using one UTF-8 walk that
 * checks every character against what XML allows and also counts UTF-16 units, the measure the
 * length limits use. IsXmlText only reports whether the walk succeeded, while CheckCellText and
 * CheckNumberFormat turn a failed walk or an over-long text into a kBadRequest error.
 */
#include "hosts/xlsx/text_checks.h"

#include <cstdint>
#include <optional>

#include "hosts/xlsx/xlsx_error.h"

namespace verolin::xlsx {
namespace {

// Number of UTF-16 units, or nothing when the text is not valid XML character data in UTF-8.
std::optional<std::size_t> Utf16Units(std::string_view text) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // The lead byte sets the sequence length and its payload bits; e.g. C3 A9 gives len 2 and cp
    // 0x03 << 6 | 0x29 = 0xE9.
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (b0 < 0x80) {
      cp = b0;
      len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1FU;
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0FU;
      len = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07U;
      len = 4;
    } else {
      return std::nullopt;
    }
    if (i + len > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<std::uint8_t>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3FU);
    }
    // Overlong forms such as C0 80 (a NUL in two bytes) are refused, as are lead bytes F5 to F7,
    // whose values come out above 0x10FFFF.
    const bool overlong =
        (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    const bool control = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r';
    if (overlong || surrogate || control || cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF) {
      return std::nullopt;
    }
    // Characters above U+FFFF take a surrogate pair, so a four-byte sequence counts as two units.
    units += cp >= 0x10000 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace

bool IsXmlText(std::string_view text) {
  return Utf16Units(text).has_value();
}

void CheckCellText(const std::string& text) {
  const auto units = Utf16Units(text);
  if (!units) {
    ThrowXlsxError("the text is not valid UTF-8 or holds a control character", kBadRequest);
  }
  if (*units > kMaxCellTextUnits) {
    ThrowXlsxError("the text is longer than the 32767 characters a cell can hold", kBadRequest);
  }
}

void CheckNumberFormat(const std::string& format) {
  const auto units = Utf16Units(format);
  if (format.empty() || !units || *units > kMaxFormatUnits) {
    // An unreadable format is shown as "?" so that the error text itself stays valid UTF-8.
    ThrowXlsxError("invalid number format \"" + (units ? format : std::string("?")) + "\"",
                   kBadRequest);
  }
}

}  // namespace verolin::xlsx
