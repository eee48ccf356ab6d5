/*
 * Decides whether bytes are UTF-8 and, when they are not, decodes them from CP932 through iconv,
 * then offers checks and conversions on the UTF-8 result. Utf8SequenceAt is the one strict decoder
 * here: IsValidUtf8 and IsUsableText walk a text with it sequence by sequence, so both refuse the
 * same malformed bytes. DecodeTextFile marks undecodable bytes and keeps the rest of a file, while
 * DecodeTextLine leaves a line's bytes as they were when CP932 fails too.
 */
#include "run/text_encoding.h"

#include <iconv.h>

#include <optional>

namespace verolin {
namespace {

// Length of the well-formed UTF-8 sequence at i and its code point; 0 when the bytes there are
// not one (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond
// U+10FFFF).
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // The lead-byte patterns 110xxxxx, 1110xxxx and 11110xxx give 2, 3 or 4 bytes; for E3 81 82, cp
  // grows from 0x3 to 0xC1 to 0x3042, and n is 3.
  if ((c >> 5) == 0x6) {
    n = 2, cp = c & 0x1F;
  } else if ((c >> 4) == 0xE) {
    n = 3, cp = c & 0x0F;
  } else if ((c >> 3) == 0x1E) {
    n = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b >> 6) != 0x2) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // C0 80 decodes to 0 in two bytes, which is an overlong form, so it is refused.
  const bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

bool IsValidUtf8(const std::string& s) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceAt(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// CP932 decoded; with `strict`, nothing when a byte sequence is not CP932, else each undecodable
// byte becomes U+FFFD.
std::optional<std::string> FromCp932(const std::string& bytes, bool strict) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // Without a converter, a file keeps its bytes, and a line falls back to its bytes in
  // DecodeTextLine.
  if (cd == reinterpret_cast<iconv_t>(-1)) return strict ? std::nullopt : std::optional(bytes);
  std::string out;
  // Three output bytes per input byte also leaves room for one three-byte replacement mark per
  // skipped byte.
  out.resize(bytes.size() * 3 + 4);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* o = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
      if (strict) {
        iconv_close(cd);
        return std::nullopt;
      }
      // Skip one undecodable byte and mark it, rather than losing the rest of the file.
      static const char kReplacement[] = "\xEF\xBF\xBD";
      if (outLeft < 3) break;
      for (char r : std::string(kReplacement)) *o++ = r;
      outLeft -= 3;
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  // Shrinks the string to the bytes that iconv and the marks wrote.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string DecodeTextFile(const std::string& bytes) {
  // The non-strict decode returns a value on every path, so the dereference holds.
  return IsValidUtf8(bytes) ? bytes : *FromCp932(bytes, false);
}

std::string DecodeTextLine(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return bytes;
  return FromCp932(bytes, true).value_or(bytes);
}

bool IsUsableText(const std::string& text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceAt(text, i, cp);
    if (n == 0) return false;
    // Line ends would split a parameter-file line in two; XML can carry no other control
    // character and neither of the two non-characters.
    if ((cp < 0x20 && cp != '\t') || cp == 0xFFFE || cp == 0xFFFF) return false;
    i += n;
  }
  return true;
}

std::size_t ByteOffsetOfCharacter(const std::string& text, std::size_t n) {
  std::size_t i = 0;
  // Each step passes one lead byte and its continuation bytes: in "aé", n 1 gives 1, and n 2 gives
  // 3, which is the size.
  for (std::size_t k = 0; k < n && i < text.size(); ++k) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) >> 6) == 0x2) ++i;
  }
  return i;
}

std::u32string Utf8ToCodePoints(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    int extra = 0;
    // The lead byte alone sets how many following bytes are folded in, and the loop stops at the
    // end of the text.
    if (c >= 0xF0)
      cp = c & 0x07, extra = 3;
    else if (c >= 0xE0)
      cp = c & 0x0F, extra = 2;
    else if (c >= 0xC0)
      cp = c & 0x1F, extra = 1;
    for (int k = 1; k <= extra && i + k < s.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string CodePointsToUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t cp : text) {
    // Reverses the decode above: 0x3042 becomes E3 81 82.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      // A CR directly followed by LF counts as one line end.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // Text after the last line end becomes a line, and "a\n\nb" gives a, an empty line, then b.
  if (!current.empty()) lines.push_back(current);
  return lines;
}

}  // namespace verolin
