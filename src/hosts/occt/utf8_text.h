#pragma once
// Text conversions between the engine's UTF-8 strings and OCCT's extended strings.

#include <TCollection_ExtendedString.hxx>

#include <string>

namespace verolin::occt {

std::string ToUtf8(const TCollection_ExtendedString& text);
TCollection_ExtendedString ToExtended(const std::string& utf8);

}  // namespace verolin::occt
