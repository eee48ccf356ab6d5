/*
 * Describes the command line of a run. A table of fields names each setting by control name and
 * readable alias, with its caption, a reference into RunSettings, and for lists the only values
 * accepted. ParseCliArguments sorts the arguments into flags, a few options it checks itself, and
 * setting pairs. For a setting it keeps the (control name, value) pair without checking the value.
 * ApplyCliSetting later writes one pair into RunSettings or TextAttributes, returning an error
 * text, or an empty string on success. CliUsage builds the help from the same table, aligned in
 * terminal columns, and appends the exit statuses.
 */
#include "cli/cli_options.h"
#include "cli/exit_status.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "geometry/vec3.h"
#include "hosts/parse_number.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

// A list entry as the main window shows it, and the word a script may use instead.
struct Entry {
  const char* value;
  const char* alias;
};

using Text = std::function<std::string&(RunSettings&)>;

struct Field {
  const char* name;            // the control name
  const char* alias;           // the readable option name
  const char* caption;         // the main window's caption of the control
  // The three text attributes have no RunSettings member; ApplyCliSetting handles them by control
  // name before it looks the table up.
  Text text;                   // null for the text attributes, which live outside RunSettings
  std::vector<Entry> entries;  // non-empty for lists: the only values accepted
};

// Each accessor returns a reference to its member, so the same table entry serves both to write a
// value and to name it.
#define VEROLIN_TEXT(member) [](RunSettings& s) -> std::string& { return s.member; }

const std::vector<Field>& Fields() {
  // Built once, on the first call. Its order is the order the help lists and the order FindField
  // searches, so the first field whose control name or alias matches wins.
  static const std::vector<Field> fields = {
      {"cSyubetu",
       "mode",
       "検査種別",
       VEROLIN_TEXT(cSyubetu),
       {{kShapeMeasurement, "shape"}, {kHolePosition, "hole"}}},
      {"tKensa", "inspector", "検査者", VEROLIN_TEXT(tKensa), {}},
      {"tPartsNo", "drawing", "図番", VEROLIN_TEXT(tPartsNo), {}},
      {"tPointFile", "points", "実測点群ファイル", VEROLIN_TEXT(tPointFile), {}},
      {"tModelName", "model", "照合元モデル", VEROLIN_TEXT(tModelName), {}},
      {"tUpModelName", "result-model", "照合結果モデル", VEROLIN_TEXT(tUpModelName), {}},
      {"tLimitMin", "tolerance-min", "公差 (下限)", VEROLIN_TEXT(tLimitMin), {}},
      {"tLimitMax", "tolerance-max", "公差 (上限)", VEROLIN_TEXT(tLimitMax), {}},
      {"tProbe", "probe-radius", "プローブ半径", VEROLIN_TEXT(tProbe), {}},
      {"tResultFile", "result", "照合結果リスト", VEROLIN_TEXT(tResultFile), {}},
      {"cKitaiti",
       "design-values",
       "期待値座標",
       VEROLIN_TEXT(cKitaiti),
       {{kKitaitiOff, "off"}, {kKitaitiOn, "on"}}},
      {"cGosahojyo",
       "deviation-lines",
       "誤差補助線",
       VEROLIN_TEXT(cGosahojyo),
       {{kGosahojyoOff, "off"}, {kGosahojyoOn, "on"}}},
      {"tThickness", "line-width", "誤差補助線 線幅", VEROLIN_TEXT(tThickness), {}},
      {"tScale", "line-scale", "誤差補助線 長さ倍率", VEROLIN_TEXT(tScale), {}},
      {"cDispUpdate",
       "display-update",
       "画面更新",
       VEROLIN_TEXT(cDispUpdate),
       {{kDispUpdateOff, "off"}, {kDispUpdateOn, "on"}}},
      {"cZahyou",
       "axis-change",
       "座標系",
       VEROLIN_TEXT(cZahyou),
       {{kZahyouOff, "off"}, {kZahyouOn, "on"}}},
      {"tZahyouTransX", "axis-move-x", "座標系 X移動", VEROLIN_TEXT(tZahyouTrans[0]), {}},
      {"tZahyouTransY", "axis-move-y", "座標系 Y移動", VEROLIN_TEXT(tZahyouTrans[1]), {}},
      {"tZahyouTransZ", "axis-move-z", "座標系 Z移動", VEROLIN_TEXT(tZahyouTrans[2]), {}},
      {"tZahyouAngX", "axis-rotate-x", "座標系 X回転", VEROLIN_TEXT(tZahyouAng[0]), {}},
      {"tZahyouAngY", "axis-rotate-y", "座標系 Y回転", VEROLIN_TEXT(tZahyouAng[1]), {}},
      {"tZahyouAngZ", "axis-rotate-z", "座標系 Z回転", VEROLIN_TEXT(tZahyouAng[2]), {}},
      {"cBestfit",
       "best-fit",
       "軸自動補正",
       VEROLIN_TEXT(cBestfit),
       {{kBestfitOff, "off"}, {kBestfitOn, "on"}}},
      {"cTransX",
       "fit-move-x",
       "軸自動補正 X移動",
       VEROLIN_TEXT(cTransX),
       {{kTransOn, "on"}, {kTransOff, "off"}}},
      {"cTransY",
       "fit-move-y",
       "軸自動補正 Y移動",
       VEROLIN_TEXT(cTransY),
       {{kTransOn, "on"}, {kTransOff, "off"}}},
      {"cTransZ",
       "fit-move-z",
       "軸自動補正 Z移動",
       VEROLIN_TEXT(cTransZ),
       {{kTransOn, "on"}, {kTransOff, "off"}}},
      {"cRotateX",
       "fit-rotate-x",
       "軸自動補正 X回転",
       VEROLIN_TEXT(cRotateX),
       {{kRotateOn, "on"}, {kRotateOff, "off"}}},
      {"cRotateY",
       "fit-rotate-y",
       "軸自動補正 Y回転",
       VEROLIN_TEXT(cRotateY),
       {{kRotateOn, "on"}, {kRotateOff, "off"}}},
      {"cRotateZ",
       "fit-rotate-z",
       "軸自動補正 Z回転",
       VEROLIN_TEXT(cRotateZ),
       {{kRotateOn, "on"}, {kRotateOff, "off"}}},
      {"cHoseiMode",
       "fit-mode",
       "補正モード",
       VEROLIN_TEXT(cHoseiMode),
       {{kHoseiAccuracy, "accuracy"},
        {kHoseiPass, "pass"},
        {kHoseiLeastSquares, "least-squares"},
        {kHoseiMinimax, "minimax"}}},
      {"FontType", "font-type", "テキスト属性 タイプ", nullptr, {}},
      {"FontSize", "font-size", "テキスト属性 サイズ (2.5～20)", nullptr, {}},
      {"Hikidasi", "leader-line", "テキスト属性 引き出し線 (0 または 1)", nullptr, {}},
  };
  return fields;
}

#undef VEROLIN_TEXT

// The field an option names, by control name or alias.
const Field* FindField(const std::string& name) {
  for (const Field& f : Fields()) {
    if (name == f.name || name == f.alias) return &f;
  }
  return nullptr;
}

// Statuses a script sees, in the order --help lists them.
struct ExitStatusText {
  int status;
  const char* meaning;
};
constexpr ExitStatusText kExitStatusTexts[] = {
    {kExitCompleted, "照合が正常終了しました"},
    {kExitStopped, "照合が中断されました (中断メッセージ、またはキャンセル)"},
    {kExitInputError, "オプションまたは入力値のエラー (何も書き込みません)"},
    {kExitResultNotSaved, "照合は終了しましたが、結果ファイルを保存できませんでした"},
    {kExitBusy, "同じアプリケーションフォルダで別の照合が実行中です (何も書き込みません)"},
};

// Columns a text takes on a terminal: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Sequence length from the lead byte: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // anything else four.
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    // Keeps the lead byte's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07
    // for four.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    // Each continuation byte adds six bits; a sequence cut off by the end of the string stops
    // early.
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    const bool halfWidthKana = c >= 0xFF61 && c <= 0xFF9F;
    // Every code point from U+1100 up counts as two columns, except half-width katakana (U+FF61 to
    // U+FF9F). A three-byte CJK character such as 検 counts 2, and "--mode" counts 6.
    width += c >= 0x1100 && !halfWidthKana ? 2 : 1;
    i += n;
  }
  return width;
}

std::string PadTo(const std::string& s, std::size_t width) {
  const std::size_t w = DisplayWidth(s);
  // Always at least one space, so a text already as wide as the column stays apart from the next.
  return s + std::string(w < width ? width - w : 1, ' ');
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
    if (arg == "--version") {
      r.options.version = true;
      continue;
    }
    // Any argument not starting with "--" stops parsing with an error; options read before it
    // remain in r.
    if (arg.rfind("--", 0) != 0) {
      r.error = "不明な引数です: " + arg;
      return r;
    }
    // Accepts both --name=value and --name value. The next argument is taken as the value whatever
    // it is, so "--points --help" sets points to "--help". "--points=" gives an empty value.
    std::string name = arg.substr(2);
    std::string value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      // A trailing option with no '=' and no following argument.
      r.error = "--" + name + " に値がありません。";
      return r;
    }
    // These options are checked here; table settings are checked only later, in ApplyCliSetting.
    if (name == "length-unit") {
      if (value != "Millimeter" && value != "Inch") {
        r.error = "--length-unit は Millimeter または Inch です。";
        return r;
      }
      r.options.lengthUnit = value;
    } else if (name == "outside") {
      if (value != "normal" && value != "unknown") {
        r.error = "--outside は normal または unknown です。";
        return r;
      }
      r.options.outside = value;
    } else if (name == "reference") {
      if (value != "all-faces" && value != "named") {
        r.error = "--reference は all-faces または named です。";
        return r;
      }
      r.options.reference = value;
    } else if (name == "picture") {
      r.options.picture = value;
    } else if (name == "report") {
      r.options.report = value;
    } else if (name == "colour-map") {
      if (value != "on" && value != "off") {
        r.error = "--colour-map は on または off です。";
        return r;
      }
      r.options.colourMap = value == "on";
    } else if (const Field* f = FindField(name)) {
      // Stores the control name even when the alias was given, so ApplyCliSetting sees control
      // names only. A repeated option is kept once per occurrence, in order.
      r.options.settings.emplace_back(f->name, value);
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
    if (!IsUsableText(value)) return "--FontType に使用できない文字が含まれています。";
    a.FontType = value;
    return "";
  }
  // FontSize is only checked to be a number here; no range is enforced.
  if (name == "FontSize" || name == "Hikidasi") {
    const auto v = ParseNumber(value);
    if (!v) return "--" + name + " は数値で指定して下さい。";
    if (name == "FontSize") {
      a.FontSize = *v;
    } else {
      // Only exactly 0 or 1 is accepted, so "1.0" is stored as 1 and "0.5" is refused.
      if (*v != 0.0 && *v != 1.0) return "--Hikidasi は 0 または 1 です。";
      a.Hikidasi = static_cast<std::int16_t>(*v);
    }
    return "";
  }
  const Field* f = FindField(name);
  // A name missing from the table, or one with no RunSettings member, is reported as unknown.
  if (f == nullptr || !f->text) return "不明なオプションです: --" + name;
  // Free-text fields take the value exactly as given.
  if (f->entries.empty()) {
    f->text(s) = value;
    return "";
  }
  for (const Entry& e : f->entries) {
    // Either the displayed value or its alias is accepted, and the displayed value is stored:
    // "shape" stores kShapeMeasurement.
    if (value == e.value || value == e.alias) {
      f->text(s) = e.value;
      return "";
    }
  }
  // The error lists every accepted entry as "value (alias)", joined by 、.
  std::string list;
  for (const Entry& e : f->entries) {
    list += (list.empty() ? "" : "、") + std::string(e.value) + " (" + e.alias + ")";
  }
  return "--" + name + " は次のいずれかです: " + list;
}

std::string CliUsage() {
  std::string text =
      "使い方: verolin-cli [オプション ...]\n"
      "前回の実行パラメータファイルの入力値を読み込み、指定された設定で照合を実行します。\n"
      "オプションは --名前=値 または --名前 値 の形で指定します。名前は読みやすい名前と\n"
      "画面のコントロール名のどちらでもよく、一覧の値は画面の表示か ( ) 内の語で指定します。\n\n"
      "設定:\n";
  // Name widths cover all fields, caption widths only list fields, so only list lines get a third
  // column of values.
  std::size_t nameWidth = 0, captionWidth = 0;
  const auto names = [](const Field& f) { return "--" + std::string(f.alias) + ", --" + f.name; };
  for (const Field& f : Fields()) {
    nameWidth = std::max(nameWidth, DisplayWidth(names(f)));
    if (!f.entries.empty()) captionWidth = std::max(captionWidth, DisplayWidth(f.caption));
  }
  for (const Field& f : Fields()) {
    // The +2 leaves a two-column gap before the caption; PadTo adds one space even when a name is
    // wider than the column.
    std::string line = "  " + PadTo(names(f), nameWidth + 2);
    if (f.entries.empty()) {
      line += f.caption;
    } else {
      line += PadTo(f.caption, captionWidth + 2);
      for (std::size_t i = 0; i < f.entries.size(); ++i) {
        line +=
            (i ? " | " : "") + std::string(f.entries[i].value) + " (" + f.entries[i].alias + ")";
      }
    }
    text += line + "\n";
  }
  // The point-count limit is read from MeasuredPoints::kCapacity, so the help text follows that
  // constant.
  text +=
      "\n点群ファイルの点数は " + std::to_string(MeasuredPoints::kCapacity) +
      " 点までです。それより多いファイルは読み込みません。\n"
      "\nその他:\n"
      "  --length-unit=Millimeter|Inch  モデルエンジンの長さ単位\n"
      "  --outside=normal|unknown       面の法線方向を材料の外側とする (normal) か、しない\n"
      "                                 (unknown)。省略時は画面の設定メニューの設定のまま\n"
      "  --reference=all-faces|named    基準サーフェス: 形状セット内の表示されたボディの全ての面\n"
      "                                 (all-faces) か、名前に Surface を含む形状 (named)。\n"
      "                                 省略時は画面の設定メニューの設定のまま\n"
      "  --picture=FILE.png             照合後、結果モデルの 3D 表示を画像に保存します\n"
      "                                 (X ディスプレイと OpenGL が必要: 画面のない環境では\n"
      "                                 xvfb-run -a verolin-cli ... で実行)\n"
      "  --report=FILE.pdf              照合後、レポート (ヘッダー、3D 表示、ヒストグラム、統計、\n"
      "                                 照合結果の表) を A4 の PDF に保存します\n"
      "  --colour-map=on|off            画像とレポートの点を、判定の色ではなく誤差の連続した色\n"
      "                                 (下限 青、中央 緑、上限 赤) で表示します。レポートには\n"
      "                                 カラーバーが付きます。省略時は off\n"
      "  --help, -h                     この説明を表示します\n"
      "  --version                      版を表示します\n\n"
      "終了コード:\n";
  // Listed in the order of kExitStatusTexts.
  for (const ExitStatusText& e : kExitStatusTexts) {
    text += "  " + std::to_string(e.status) + "  " + e.meaning + "\n";
  }
  return text;
}

std::string CliVersion() {
  // Joined at compile time, so VEROLIN_VERSION must expand to a string literal.
  return "verolin-cli " VEROLIN_VERSION "\n";
}

}  // namespace verolin
