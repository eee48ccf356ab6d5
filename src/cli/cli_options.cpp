#include "cli/cli_options.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "run/number_text.h"

namespace verolin {
namespace {

struct Field {
  const char* name;
  std::function<std::string&(RunSettings&)> text;
  std::vector<std::string> entries;  // non-empty for lists: the only values accepted
};

const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"tKensa", [](RunSettings& s) -> std::string& { return s.tKensa; }, {}},
      {"tPartsNo", [](RunSettings& s) -> std::string& { return s.tPartsNo; }, {}},
      {"tPointFile", [](RunSettings& s) -> std::string& { return s.tPointFile; }, {}},
      {"tModelName", [](RunSettings& s) -> std::string& { return s.tModelName; }, {}},
      {"tUpModelName", [](RunSettings& s) -> std::string& { return s.tUpModelName; }, {}},
      {"tLimitMin", [](RunSettings& s) -> std::string& { return s.tLimitMin; }, {}},
      {"tLimitMax", [](RunSettings& s) -> std::string& { return s.tLimitMax; }, {}},
      {"tProbe", [](RunSettings& s) -> std::string& { return s.tProbe; }, {}},
      {"tResultFile", [](RunSettings& s) -> std::string& { return s.tResultFile; }, {}},
      {"cSyubetu",
       [](RunSettings& s) -> std::string& { return s.cSyubetu; },
       {kShapeMeasurement, kHolePosition}},
      {"cKitaiti",
       [](RunSettings& s) -> std::string& { return s.cKitaiti; },
       {kKitaitiOff, kKitaitiOn}},
      {"cGosahojyo",
       [](RunSettings& s) -> std::string& { return s.cGosahojyo; },
       {kGosahojyoOff, kGosahojyoOn}},
      {"tThickness", [](RunSettings& s) -> std::string& { return s.tThickness; }, {}},
      {"tScale", [](RunSettings& s) -> std::string& { return s.tScale; }, {}},
      {"cDispUpdate",
       [](RunSettings& s) -> std::string& { return s.cDispUpdate; },
       {kDispUpdateOff, kDispUpdateOn}},
      {"cZahyou",
       [](RunSettings& s) -> std::string& { return s.cZahyou; },
       {kZahyouOff, kZahyouOn}},
      {"tZahyouTransX", [](RunSettings& s) -> std::string& { return s.tZahyouTrans[0]; }, {}},
      {"tZahyouTransY", [](RunSettings& s) -> std::string& { return s.tZahyouTrans[1]; }, {}},
      {"tZahyouTransZ", [](RunSettings& s) -> std::string& { return s.tZahyouTrans[2]; }, {}},
      {"tZahyouAngX", [](RunSettings& s) -> std::string& { return s.tZahyouAng[0]; }, {}},
      {"tZahyouAngY", [](RunSettings& s) -> std::string& { return s.tZahyouAng[1]; }, {}},
      {"tZahyouAngZ", [](RunSettings& s) -> std::string& { return s.tZahyouAng[2]; }, {}},
      {"cBestfit",
       [](RunSettings& s) -> std::string& { return s.cBestfit; },
       {kBestfitOff, kBestfitOn}},
      {"cTransX", [](RunSettings& s) -> std::string& { return s.cTransX; }, {kTransOn, kTransOff}},
      {"cTransY", [](RunSettings& s) -> std::string& { return s.cTransY; }, {kTransOn, kTransOff}},
      {"cTransZ", [](RunSettings& s) -> std::string& { return s.cTransZ; }, {kTransOn, kTransOff}},
      {"cRotateX",
       [](RunSettings& s) -> std::string& { return s.cRotateX; },
       {kRotateOn, kRotateOff}},
      {"cRotateY",
       [](RunSettings& s) -> std::string& { return s.cRotateY; },
       {kRotateOn, kRotateOff}},
      {"cRotateZ",
       [](RunSettings& s) -> std::string& { return s.cRotateZ; },
       {kRotateOn, kRotateOff}},
      {"cHoseiMode",
       [](RunSettings& s) -> std::string& { return s.cHoseiMode; },
       {kHoseiAccuracy, kHoseiPass}},
  };
  return fields;
}

bool IsAttribute(const std::string& name) {
  return name == "FontType" || name == "FontSize" || name == "Hikidasi";
}

bool IsSetting(const std::string& name) {
  if (IsAttribute(name)) return true;
  for (const Field& f : Fields()) {
    if (name == f.name) return true;
  }
  return false;
}

}  // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& args) {
  CliParseResult r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      r.options.help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      r.error = "不明な引数です: " + arg;
      return r;
    }
    std::string name = arg.substr(2);
    std::string value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      r.error = "--" + name + " に値がありません。";
      return r;
    }
    if (name == "length-unit") {
      if (value != "Millimeter" && value != "Inch") {
        r.error = "--length-unit は Millimeter または Inch です。";
        return r;
      }
      r.options.lengthUnit = value;
    } else if (IsSetting(name)) {
      r.options.settings.emplace_back(name, value);
    } else {
      r.error = "不明なオプションです: --" + name;
      return r;
    }
  }
  return r;
}

std::string ApplyCliSetting(const std::string& name, const std::string& value, RunSettings& s,
                            TextAttributes& a) {
  if (name == "FontType") {
    a.FontType = value;
    return "";
  }
  if (name == "FontSize" || name == "Hikidasi") {
    const auto v = ParseNumber(value);
    if (!v) return "--" + name + " は数値で指定して下さい。";
    if (name == "FontSize") {
      a.FontSize = *v;
    } else {
      if (*v != 0.0 && *v != 1.0) return "--Hikidasi は 0 または 1 です。";
      a.Hikidasi = static_cast<std::int16_t>(*v);
    }
    return "";
  }
  for (const Field& f : Fields()) {
    if (name != f.name) continue;
    if (!f.entries.empty()) {
      bool offered = false;
      for (const std::string& e : f.entries) offered = offered || e == value;
      if (!offered) {
        std::string list;
        for (const std::string& e : f.entries) list += (list.empty() ? "" : "、") + e;
        return "--" + name + " は次のいずれかです: " + list;
      }
    }
    f.text(s) = value;
    return "";
  }
  return "不明なオプションです: --" + name;
}

std::string CliUsage() {
  std::string text =
      "使い方: verolin-cli [--設定名=値 ...]\n"
      "前回の実行パラメータファイルの入力値を読み込み、指定された設定で照合を実行します。\n\n"
      "設定名 (画面のコントロール名):\n";
  for (const Field& f : Fields()) {
    text += "  --" + std::string(f.name);
    if (!f.entries.empty()) {
      text += "  (";
      for (std::size_t i = 0; i < f.entries.size(); ++i) text += (i ? " | " : "") + f.entries[i];
      text += ")";
    }
    text += "\n";
  }
  text +=
      "  --FontType, --FontSize, --Hikidasi  (注釈テキスト属性)\n"
      "  --length-unit Millimeter|Inch        (モデルエンジンの長さ単位)\n"
      "  --help\n\n"
      "終了コード: 0 正常終了、1 処理中断、2 入力エラー\n";
  return text;
}

}  // namespace verolin
