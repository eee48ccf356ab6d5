/*
 * Formats an axis-correction report. AddToSpread sums squared distances, FinishSpread turns the
 * sum into an RMS, and SetSpreads copies only non-empty spreads into the report's optionals.
 * FitReportText prints those values, showing an absent one as a dash.
 */
#include "run/fit_report.h"

#include <cmath>
#include <cstdio>

namespace verolin {
namespace {

std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string BeforeAfter(const std::optional<double>& before, const std::optional<double>& after,
                        int decimals) {
  const auto text = [decimals](const std::optional<double>& v) {
    return v ? Fixed(*v, decimals) : std::string("-");
  };
  return text(before) + " → " + text(after);
}

}  // namespace

FitSpread FinishSpread(FitSpread s) {
  // Until here rms holds the sum of squares; for example, distances 3 and 4 give sqrt(25/2) ≈
  // 3.54, and an empty spread stays 0.
  s.rms = s.count > 0 ? std::sqrt(s.rms / s.count) : 0.0;
  return s;
}

void SetSpreads(FitReport& report, const FitSpread& before, const FitSpread& after) {
  // The count after the fit is used even when that spread is empty.
  report.pointsUsed = after.count;
  if (before.count > 0) {
    report.rmsBefore = before.rms;
    report.maxBefore = before.max;
  }
  if (after.count > 0) {
    report.rmsAfter = after.rms;
    report.maxAfter = after.max;
  }
}

std::string FitReportText(const FitReport& r, int decimals) {
  const FitParams& p = r.params;
  std::string text = "軸自動補正: " + r.mode + "\n";
  text += "  移動 X " + Fixed(p.moveX, decimals) + "  Y " + Fixed(p.moveY, decimals) + "  Z " +
          Fixed(p.moveZ, decimals) + "\n";
  // Rotations always get four decimals, whatever the run's unit.
  text += "  回転 X " + Fixed(p.rotX, 4) + "°  Y " + Fixed(p.rotY, 4) + "°  Z " + Fixed(p.rotZ, 4) +
          "°\n";
  text += "  使用点数 " + std::to_string(r.pointsUsed) + "\n";
  text += "  目標までの距離 RMS " + BeforeAfter(r.rmsBefore, r.rmsAfter, decimals) + "\n";
  text += "  目標までの距離 最大 " + BeforeAfter(r.maxBefore, r.maxAfter, decimals) + "\n";
  return text;
}

}  // namespace verolin
