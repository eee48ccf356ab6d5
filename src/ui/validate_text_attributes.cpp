/*
 * Checks the two text-attribute fields in a fixed order and returns the first failing message, or
 * an empty message together with the parsed font size.
 */
#include "ui/validate_text_attributes.h"

#include "hosts/parse_number.h"

namespace verolin {

TextAttributesCheck ValidateTextAttributes(const std::string& fontType,
                                           const std::string& fontSize) {
  if (fontType.empty()) return {"フォントタイプを入力して下さい。"};
  if (fontSize.empty()) return {"フォントサイズを入力して下さい。"};
  const auto size = ParseNumber(fontSize);
  if (!size) return {"フォントサイズは数値で入力して下さい。"};
  if (*size < 2.5 || *size > 20.0) return {"フォントサイズは2.5～20の範囲で入力して下さい。"};
  return {"", *size};
}

}  // namespace verolin
