#include "run/validate_run_settings.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "hosts/parse_number.h"
#include "run/coordinate_limit.h"
#include "run/entry_texts.h"
#include "run/number_text.h"
#include "run/run_files.h"
#include "run/text_encoding.h"

namespace verolin {
namespace {

bool Fail(UserInterface& ui, const std::string& text) {
  ui.ShowMessage("Input Error", text, MessageButtons::Ok, MessageIcon::None);
  return false;
}

bool FolderExists(const std::string& folder) {
  // No folder part means the current folder, which exists.
  if (folder.empty()) return true;
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Rounds halves to the even neighbour, as the line width rule asks.
std::optional<std::int16_t> ToInt16(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= std::numeric_limits<std::int16_t>::min() &&
        r <= std::numeric_limits<std::int16_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(r);
}

// Only when the coordinate change is on: a number far out of range would build axes of NaN or
// move every point beyond the range a run computes in. Texts that are no number are left to
// the change itself, which names them.
std::string CoordinateChangeProblem(const RunSettings& s) {
  static constexpr const char* kAxes[3] = {"X", "Y", "Z"};
  // One turn either way covers every orientation; far beyond it the conversion to radians
  // loses the angle's digits, and 1E+308 overflows it.
  constexpr double kMaxAngle = 360.0;
  for (int i = 0; i < 3; ++i) {
    const auto move = ParseNumber(s.tZahyouTrans[static_cast<std::size_t>(i)]);
    if (move && !(std::abs(*move) < kMaxCoordinate)) {
      return std::string("座標系変更の移動量") + kAxes[i] + "は絶対値が " +
             FormatGeneral(kMaxCoordinate) + " 未満の値を入力して下さい。";
    }
  }
  for (int i = 0; i < 3; ++i) {
    const auto angle = ParseNumber(s.tZahyouAng[static_cast<std::size_t>(i)]);
    if (angle && !(std::abs(*angle) <= kMaxAngle)) {
      return std::string("座標系変更の回転角") + kAxes[i] +
             "は－３６０～３６０の値を入力して下さい。";
    }
  }
  return {};
}

}  // namespace

int FindLast(const std::string& text, const std::string& pattern, int start) {
  const std::u32string t = Utf8ToCodePoints(text);
  const std::u32string p = Utf8ToCodePoints(pattern);
  if (t.empty() || p.empty()) return 0;
  const int n = static_cast<int>(t.size());
  const int m = static_cast<int>(p.size());
  int end = (start <= 0 || start > n) ? n : start;  // 1-based position of the piece's last char
  for (int pos = end; pos >= m; --pos) {
    if (t[pos - 1] != p[m - 1]) continue;
    if (t.compare(pos - m, m, p) == 0) return pos - m + 1;
  }
  return 0;
}

std::string FolderOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

bool ValidateRunSettings(RunSettings& s, const AppPaths& paths, UserInterface& ui) {
  if (s.tKensa.empty()) return Fail(ui, "検査者を入力して下さい。");
  if (s.tPartsNo.empty()) return Fail(ui, "図番を入力して下さい。");
  if (s.tPointFile.empty()) return Fail(ui, "点群ファイルを選択して下さい。");
  if (s.tModelName.empty()) return Fail(ui, "照合元モデルを選択して下さい。");
  if (s.tUpModelName.empty()) return Fail(ui, "照合結果モデルを指定して下さい。");
  if (s.tLimitMin.empty() || s.tLimitMax.empty()) return Fail(ui, "公差を入力して下さい。");
  if (s.tResultFile.empty()) return Fail(ui, "照合結果ファイルを入力して下さい。");

  const auto lo = ParseNumber(s.tLimitMin);
  const auto hi = ParseNumber(s.tLimitMax);
  if (!lo || !hi || *hi < *lo) return Fail(ui, "公差を正しく入力して下さい。");
  s.limitMin = *lo;
  s.limitMax = *hi;

  const bool shape = s.isShapeMeasurement();
  if (shape) {
    if (s.tProbe.empty()) return Fail(ui, "プローブを入力して下さい。");
    const auto probe = ParseNumber(s.tProbe);
    if (!probe || *probe < 0.0) return Fail(ui, "プローブ半径を正しく入力して下さい。");
    s.probe = *probe;
  }

  const std::string folder = FolderOfPath(s.tResultFile);
  if (!FolderExists(folder)) {
    return Fail(ui, "照合結果ファイルの保存フォルダ(" + folder + ")にアクセスできません。");
  }

  const std::string& form = shape ? paths.form1Template : paths.holeTemplate;
  if (!FileExists(form)) return Fail(ui, "照合結果原紙ファイル(" + form + "が見つかりません。");

  if (shape && s.deviationLines()) {
    if (s.tThickness.empty()) return Fail(ui, "線幅を入力して下さい。");
    if (s.tScale.empty()) return Fail(ui, "倍率を入力して下さい。");
    const auto width = ParseNumber(s.tThickness);
    const auto widthInt = width ? ToInt16(*width) : std::nullopt;
    if (!widthInt || *widthInt < 1 || *widthInt > 55) {
      return Fail(ui, "線幅は１～５５の値を入力して下さい。");
    }
    const auto scale = ParseNumber(s.tScale);
    if (!scale || *scale < 1.0) return Fail(ui, "倍率は１以上の値を入力して下さい。");
    s.thickness = *widthInt;
    s.scale = *scale;
  }

  if (s.bestFit() && s.coordinateChange()) {
    return Fail(ui, "｢座標系変更｣と｢軸自動補正｣は同時に指定できません。");
  }
  if (const std::string message = UnusableEntryMessage(s); !message.empty()) {
    return Fail(ui, message);
  }
  if (const std::string message = RunFilesProblem(s); !message.empty()) return Fail(ui, message);
  if (s.coordinateChange()) {
    if (const std::string message = CoordinateChangeProblem(s); !message.empty()) {
      return Fail(ui, message);
    }
  }
  return true;
}

}  // namespace verolin
