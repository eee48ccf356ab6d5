#include "hosts/occt/utf8_text.h"

#include <TCollection_AsciiString.hxx>

namespace verolin::occt {

std::string ToUtf8(const TCollection_ExtendedString& text) {
  // Without a replacement character the ASCII string receives UTF-8.
  const TCollection_AsciiString utf8(text);
  return std::string(utf8.ToCString(), static_cast<std::size_t>(utf8.Length()));
}

TCollection_ExtendedString ToExtended(const std::string& utf8) {
  return TCollection_ExtendedString(utf8.c_str(), true);
}

}  // namespace verolin::occt
