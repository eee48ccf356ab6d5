#include "run/parameter_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hosts/host_error.h"
#include "run/atomic_file.h"
#include "run/number_text.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

// Keys in the order in which a line is tested against them.
constexpr const char* kKeys[] = {
    "OperatorName", "DrawingNumber", "InputPoints", "InputCatiaModel", "OutputCatiaModel",
    "MinimumLimit", "MaximumLimit",  "ProbeR",      "ResultFile",      "AxisTransX",
    "AxisTransY",   "AxisTransZ",    "AxisRotatX",  "AxisRotatY",      "AxisRotatZ",
    "FontType",     "FontSize",      "Hikidasi"};

constexpr std::size_t kKeyWidth = 24;

std::string Entry(const std::string& key, const std::string& value) {
  std::string line = key;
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
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void WriteParameterFile(const std::string& path, const RunSettings& settings,
                        const TextAttributes& attributes) {
  WriteFileAtomically(path, ParameterFileText(settings, attributes));
}

ParameterEntries ReadParameterFile(const std::string& path) {
  ParameterEntries values;
  std::ifstream in(path, std::ios::binary);
  if (!in) return values;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  for (const std::string& line : SplitLines(DecodeTextFile(bytes.str()))) {
    for (const char* key : kKeys) {
      if (line.compare(0, std::strlen(key), key) != 0) continue;
      const std::u32string chars = Utf8ToCodePoints(line);
      values.emplace_back(
          key, chars.size() > kKeyWidth ? CodePointsToUtf8(chars.substr(kKeyWidth)) : "");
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
      {"AxisRotatZ", &s.tZahyouAng[2]},      {"FontType", &a.FontType},
  };
  for (const auto& [key, value] : entries) {
    for (const auto& [name, field] : texts) {
      if (key == name) *field = value;
    }
    if (key == "FontSize") {
      if (const auto v = ParseNumber(value)) a.FontSize = *v;
    } else if (key == "Hikidasi") {
      const auto v = ParseNumber(value);
      if (v && std::nearbyint(*v) >= -32768 && std::nearbyint(*v) <= 32767) {
        a.Hikidasi = static_cast<std::int16_t>(std::nearbyint(*v));
      }
    }
  }
}

}  // namespace verolin
