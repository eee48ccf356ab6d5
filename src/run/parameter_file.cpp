/*
 * Writes, reads and applies the parameter file. ParameterFileText lays out a commented CR LF text
 * with each value after a key padded to 24 characters, and that text is written atomically.
 * ReadParameterFile collects key–value pairs in file order, from a regular file only.
 * ApplyParameterValues copies them into the settings and text attributes, so a later entry
 * overwrites an earlier one.
 */
#include "run/parameter_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hosts/atomic_file.h"
#include "hosts/host_error.h"
#include "hosts/parse_number.h"
#include "run/number_text.h"
#include "run/regular_file.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

// Keys in the order in which a line is tested against them.
constexpr const char* kKeys[] = {
    "OperatorName", "DrawingNumber", "InputPoints", "InputCatiaModel", "OutputCatiaModel",
    "MinimumLimit", "MaximumLimit",  "ProbeR",      "ResultFile",      "AxisTransX",
    "AxisTransY",   "AxisTransZ",    "AxisRotatX",  "AxisRotatY",      "AxisRotatZ",
    "FontType",     "FontSize",      "Hikidasi"};

// Values start at this column both ways: Entry pads keys with spaces to this width, and reading
// skips this many characters.
constexpr std::size_t kKeyWidth = 24;

std::string Entry(const std::string& key, const std::string& value) {
  std::string line = key;
  // resize would cut a key longer than 24; the longest key, OutputCatiaModel, has 16 characters,
  // leaving at least 8 spaces.
  line.resize(kKeyWidth, ' ');
  return line + value;
}

}  // namespace

std::string ParameterFileText(const RunSettings& s, const TextAttributes& a) {
  const std::string lines[] = {
      "/*--------------------------------------------------+",
      "/*     Verolin パラメータファイル                |",
      "/*-------+---------+---------+---------+------------+",
      "/*",
      "/* 測定者氏名",
      Entry("OperatorName", s.tKensa),
      "/*",
      "/* 図面番号",
      Entry("DrawingNumber", s.tPartsNo),
      "/*",
      "/* 実測値ファイル",
      Entry("InputPoints", s.tPointFile),
      "/*",
      "/* CATIAモデル（入力）",
      Entry("InputCatiaModel", s.tModelName),
      "/*",
      "/* CATIAモデル（出力）",
      Entry("OutputCatiaModel", s.tUpModelName),
      "/*",
      "/* 公差（下限）",
      Entry("MinimumLimit", s.tLimitMin),
      "/*",
      "/* 公差（上限）",
      Entry("MaximumLimit", s.tLimitMax),
      "/*",
      "/* プローブ半径",
      Entry("ProbeR", s.tProbe),
      "/*",
      "/* 結果ファイル",
      Entry("ResultFile", s.tResultFile),
      "/*",
      "/* 座標系変更",
      Entry("AxisTransX", s.tZahyouTrans[0]),
      Entry("AxisTransY", s.tZahyouTrans[1]),
      Entry("AxisTransZ", s.tZahyouTrans[2]),
      Entry("AxisRotatX", s.tZahyouAng[0]),
      Entry("AxisRotatY", s.tZahyouAng[1]),
      Entry("AxisRotatZ", s.tZahyouAng[2]),
      "/*",
      "/* フォント属性",
      Entry("FontType", a.FontType),
      Entry("FontSize", FormatGeneral(a.FontSize)),
      Entry("Hikidasi", std::to_string(a.Hikidasi)),
  };
  std::string text;
  // Every line ends in CR LF, the last one included.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void WriteParameterFile(const std::string& path, const RunSettings& settings,
                        const TextAttributes& attributes) {
  WriteFileAtomically(path, ParameterFileText(settings, attributes));
}

ParameterEntries ReadParameterFile(const std::string& path, std::string* refusal) {
  ParameterEntries values;
  std::string notRegular;
  const int fd = OpenRegularFile(path, notRegular);
  if (fd < 0) {
    // The refusal is set only when OpenRegularFile named what the path is instead, and only when
    // the caller passed a place for it; either way no entries are returned.
    if (!notRegular.empty() && refusal != nullptr) {
      *refusal = "実行パラメータファイルではなく" + notRegular + "です: " + path;
    }
    return values;
  }
  std::string bytes;
  char buffer[8192];
  // Reads to end of file, retrying after signals; any other read error returns the still-empty
  // list, never a partial one.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return values;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Each line decoded on its own: one line that another program wrote in CP932 must not turn
  // the UTF-8 of every other line into mojibake.
  for (const std::string& raw : SplitLines(bytes)) {
    const std::string line = DecodeTextLine(raw);
    for (const char* key : kKeys) {
      if (line.compare(0, std::strlen(key), key) != 0) continue;
      // Counted in characters; the value is taken as bytes, so a value that is not valid text
      // reaches validation unchanged and is refused there by name.
      values.emplace_back(key, line.substr(ByteOffsetOfCharacter(line, kKeyWidth)));
      break;
    }
  }
  return values;
}

void ApplyParameterValues(const ParameterEntries& entries, RunSettings& s, TextAttributes& a) {
  const std::pair<const char*, std::string*> texts[] = {
      {"OperatorName", &s.tKensa},           {"DrawingNumber", &s.tPartsNo},
      {"InputPoints", &s.tPointFile},        {"InputCatiaModel", &s.tModelName},
      {"OutputCatiaModel", &s.tUpModelName}, {"MinimumLimit", &s.tLimitMin},
      {"MaximumLimit", &s.tLimitMax},        {"ProbeR", &s.tProbe},
      {"ResultFile", &s.tResultFile},        {"AxisTransX", &s.tZahyouTrans[0]},
      {"AxisTransY", &s.tZahyouTrans[1]},    {"AxisTransZ", &s.tZahyouTrans[2]},
      {"AxisRotatX", &s.tZahyouAng[0]},      {"AxisRotatY", &s.tZahyouAng[1]},
      {"AxisRotatZ", &s.tZahyouAng[2]},
  };
  for (const auto& [key, value] : entries) {
    // Each entry is checked against the whole table; a key that appears twice in the file leaves
    // its last value.
    for (const auto& [name, field] : texts) {
      if (key == name) *field = value;
    }
    // The font type is no entry of the main window that validation could name; a value that
    // is not text is ignored like a size that does not convert.
    if (key == "FontType") {
      if (IsUsableText(value)) a.FontType = value;
    } else if (key == "FontSize") {
      // A size that ParseNumber rejects leaves the previous size in place.
      if (const auto v = ParseNumber(value)) a.FontSize = *v;
    } else if (key == "Hikidasi") {
      const auto v = ParseNumber(value);
      // Hikidasi is rounded with nearbyint in the current rounding mode and kept only if it fits
      // int16_t: 2.6 becomes 3, while 40000 is ignored.
      if (v && std::nearbyint(*v) >= -32768 && std::nearbyint(*v) <= 32767) {
        a.Hikidasi = static_cast<std::int16_t>(std::nearbyint(*v));
      }
    }
  }
}

}  // namespace verolin
