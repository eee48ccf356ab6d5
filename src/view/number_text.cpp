#include "view/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace verolin {

int DecimalsOf(const std::string& format) {
  // Only the first section counts (positive numbers); text in quotes and escaped characters
  // are not placeholders.
  bool quoted = false, beforePoint = false, afterPoint = false;
  int decimals = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    switch (c) {
      case '"':
        quoted = true;
        break;
      case '\\':
      case '_':
      case '*':
        ++i;  // the next character is a literal or the padding's width
        break;
      case ';':
        i = format.size();
        break;
      case '%':
      case 'E':
      case 'e':
      case '/':
      case '@':
        return -1;
      case '.':
        if (afterPoint) return -1;
        afterPoint = true;
        break;
      case '0':
      case '#':
      case '?':
        if (afterPoint) {
          ++decimals;
        } else {
          beforePoint = true;
        }
        break;
      default:
        break;
    }
  }
  if (!beforePoint && decimals == 0) return -1;
  return decimals;
}

std::string ShownNumber(double value, const std::string& format) {
  if (!std::isfinite(value)) return {};
  const int decimals = DecimalsOf(format);
  // Room for the largest double written out in full.
  char text[400];
  if (decimals >= 0) {
    std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 30), value);
  } else {
    // General: at most ten significant digits, no trailing zeros.
    std::snprintf(text, sizeof text, "%.10g", value);
  }
  // A value that rounds to zero shows without a sign: "-0.000" would read as a deviation.
  std::string shown = text;
  if (shown[0] == '-' && shown.find_first_not_of("-0.") == std::string::npos) shown.erase(0, 1);
  return shown;
}

}  // namespace verolin
