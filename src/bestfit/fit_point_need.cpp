/*
 * Works out how many usable points a correction needs from its switched-on motions, and when there
 * are fewer, builds the message naming those motions, logs it on one line and ends the run through
 * StopRun.
 */
#include "bestfit/fit_point_need.h"

#include <algorithm>

#include "model/stop_run.h"
#include "run/run_log.h"

namespace verolin {

int pointsNeeded(const TransFlag& flags, int equationsPerPoint) {
  const int unknowns = static_cast<int>(std::count(flags.begin(), flags.end(), true));
  const int per = std::max(equationsPerPoint, 1);
  // Rounds the quotient up: 5 unknowns with 2 equations per point give (5 + 1) / 2 = 3 points;
  // with every motion off the quotient is 0 and the outer max still asks for 1. An
  // equationsPerPoint below 1 is treated as 1.
  return std::max(1, (unknowns + per - 1) / per);
}

std::string switchedOnMotions(const TransFlag& flags) {
  static constexpr const char* kNames[6] = {"X移動", "Y移動", "Z移動", "X回転", "Y回転", "Z回転"};
  std::string text;
  for (std::size_t k = 0; k < 6; ++k) {
    // The separator goes in only between names, so one motion gives no comma and none gives an
    // empty string.
    if (flags[k]) text += (text.empty() ? "" : ", ") + std::string(kNames[k]);
  }
  return text;
}

std::string tooFewPointsText(int usable, int needed, const TransFlag& flags,
                             const std::string& reference) {
  // No usable point at all gives the shorter message without the counts or motions.
  if (usable <= 0) {
    return "軸自動補正に使える点がありません。処理を中断しました。\r" + reference +
           "に届いた点が 1 点もありません。";
  }
  return "軸自動補正に使える点が足りません。処理を中断しました。\r補正する動き (" +
         switchedOnMotions(flags) + ") には" + reference + "に届いた点が " +
         std::to_string(needed) + " 点以上必要ですが、" + std::to_string(usable) + " 点です。";
}

StepResult stopForTooFewPoints(RunContext& ctx, int usable, int needed, const TransFlag& flags,
                               const std::string& reference) {
  std::string text = tooFewPointsText(usable, needed, flags, reference);
  std::string line = text;
  // The log line has the carriage returns turned into spaces; the text shown to the user keeps
  // them.
  std::replace(line.begin(), line.end(), '\r', ' ');
  ctx.log.WriteLine(line);
  // Flushed before StopRun so the line is on disk before the run ends.
  ctx.log.Flush();
  return StopRun(ctx, "Axis", text);
}

}  // namespace verolin
