#pragma once
// The checks of the text-attributes dialog's OK button, in their fixed order.

#include <string>

namespace verolin {

struct TextAttributesCheck {
  std::string message;    // the first failing check's message; empty when all pass
  double fontSize = 0.0;  // the size typed, when all pass
};

// Font sizes from 2.5 to 20 (both included) pass. The font type only has to be non-empty: the
// annotations always use the system font.
TextAttributesCheck ValidateTextAttributes(const std::string& fontType,
                                           const std::string& fontSize);

}  // namespace verolin
