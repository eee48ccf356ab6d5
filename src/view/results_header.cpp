/*
 * Builds the caption-value lines of a results header and of the automatic axis correction, and
 * picks how many decimals numbers get. With run settings present, the lines come from the settings
 * and the run report. For a saved result they come from the workbook's header, and the unit is
 * inferred from the first row's number format.
 */
#include "view/results_header.h"

#include <cstdio>

#include "run/run_settings.h"

namespace verolin {
namespace {

// printf precision taken from decimals: Fixed(1.23456, 3) gives "1.235".
std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// Unit flag 2 is inches and 1 is millimetres; any other value shows as "-".
std::string Unit(int unitFlag) {
  if (unitFlag == 2) return "inch";
  if (unitFlag == 1) return "mm";
  return "-";
}

// A saved workbook's unit, told by the format of its numbers.
int UnitOfRows(const ResultsData& data) {
  if (!data.sheet || data.sheet->rows.empty()) return 0;
  // A format containing 0.0000 is taken as inches (2), any other format as millimetres (1). No
  // sheet or no rows gives 0, which Unit shows as "-".
  return data.sheet->rows.front().numberFormat.find("0.0000") != std::string::npos ? 2 : 1;
}

// Returns the value of the first header line whose caption matches exactly, or empty text when
// there is none.
std::string HeaderValue(const ResultSheet& sheet, const std::string& caption) {
  for (const HeaderLine& line : sheet.header) {
    if (line.caption == caption) return line.value;
  }
  return {};
}

}  // namespace

int UnitDecimals(const ResultsData& data) {
  // Settings mark a run, whose report carries the unit; a saved result falls back to the rows'
  // format. Only unit 2 gives 4 decimals, so an unknown unit shows 3.
  const int unit = data.settings ? data.run.unitFlag : UnitOfRows(data);
  return unit == 2 ? 4 : 3;
}

std::vector<HeaderLine> ResultsHeaderLines(const ResultsData& data) {
  std::vector<HeaderLine> lines;
  if (data.settings) {
    const RunSettings& s = *data.settings;
    std::string kind = s.cSyubetu;
    // The kind grows with the correction mode when bestFit holds, and with a note when the
    // coordinate system was changed.
    if (s.bestFit()) kind += " / 軸自動補正 (" + s.cHoseiMode + ")";
    if (s.cZahyou == kZahyouOn) kind += " / 座標系変更";
    lines = {{"図番", s.tPartsNo},
             {"検査者", s.tKensa},
             {"日時", data.run.startedAt},
             {"照合元モデル", s.tModelName},
             {"点群ファイル", s.tPointFile},
             {"照合結果モデル", s.tUpModelName},
             {"検査種別", kind},
             {"公差", s.tLimitMin + " ～ " + s.tLimitMax}};
    if (s.isShapeMeasurement()) lines.push_back({"プローブ半径", s.tProbe});
    lines.push_back({"単位", Unit(data.run.unitFlag)});
    return lines;
  }
  if (!data.sheet) return lines;
  const ResultSheet& sheet = *data.sheet;
  std::string tolerance = HeaderValue(sheet, "公差");
  // The workbook writes the tolerance as min, then "  <==>  ", then max. That 8-character
  // separator is replaced by the same " ～ " the run path uses.
  if (const auto sep = tolerance.find("  <==>  "); sep != std::string::npos) {
    tolerance.replace(sep, 8, " ～ ");
  }
  // Without settings, hasOffsets alone decides the inspection kind and whether a probe radius line
  // is added.
  lines = {{"図番", HeaderValue(sheet, "図番")},
           {"検査者", HeaderValue(sheet, "検査者")},
           {"日時", HeaderValue(sheet, "検査日")},
           {"照合元モデル", HeaderValue(sheet, "モデルファイル")},
           {"点群ファイル", HeaderValue(sheet, "点群ファイル")},
           {"照合結果モデル", HeaderValue(sheet, "照合結果モデル")},
           {"検査種別", sheet.hasOffsets ? "穴位置度" : "形状測定"},
           {"公差", tolerance}};
  if (!sheet.hasOffsets) lines.push_back({"プローブ半径", HeaderValue(sheet, "プローブ半径")});
  lines.push_back({"単位", Unit(UnitOfRows(data))});
  return lines;
}

std::vector<HeaderLine> FitHeaderLines(const ResultsData& data) {
  if (!data.run.fit) return {};
  const FitReport& f = *data.run.fit;
  const int d = UnitDecimals(data);
  const auto pair = [d](const std::optional<double>& before, const std::optional<double>& after) {
    // A missing value shows as "-": with 3 decimals, an RMS of 0.0123 before and none after reads
    // "0.012 → -".
    const auto text = [d](const std::optional<double>& v) { return v ? Fixed(*v, d) : "-"; };
    return text(before) + " → " + text(after);
  };
  // Moves use the unit's decimals, while rotations always use 4 decimals and a degree sign.
  return {{"補正モード", f.mode},
          {"移動 X, Y, Z", Fixed(f.params.moveX, d) + ", " + Fixed(f.params.moveY, d) + ", " +
                               Fixed(f.params.moveZ, d)},
          {"回転 X, Y, Z", Fixed(f.params.rotX, 4) + "°, " + Fixed(f.params.rotY, 4) + "°, " +
                               Fixed(f.params.rotZ, 4) + "°"},
          {"使用点数", std::to_string(f.pointsUsed)},
          {"目標までの距離 RMS", pair(f.rmsBefore, f.rmsAfter)},
          {"目標までの距離 最大", pair(f.maxBefore, f.maxAfter)}};
}

}  // namespace verolin
