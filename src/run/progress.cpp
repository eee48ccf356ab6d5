#include "run/progress.h"

#include <charconv>
#include <string_view>

#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {
namespace {
// A number as the original run printed it: a leading blank before a non-negative value.
void AppendWithSignBlank(std::string& text, int n) {
  if (n >= 0) text.push_back(' ');
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  text.append(digits, end);
}
}  // namespace

void ShowProgressText(RunContext& ctx, const std::string& text) {
  ctx.ui.SetProgressText(text);
  ctx.ui.ProcessEvents();
}

void ShowProgressValue(RunContext& ctx) {
  ctx.ui.SetProgressValue(ctx.progress);
  ctx.ui.ProcessEvents();
}

bool CheckCancel(RunContext& ctx) {
  if (ctx.app.cancelRequest != kCancelOn) return false;
  ctx.log.Flush();
  const MessageAnswer answer =
      ctx.ui.ShowMessage("Verolin", "キャンセルが押されました、処理を中断してもよろしいですか？",
                         MessageButtons::YesNo, MessageIcon::None);
  if (answer == MessageAnswer::Yes) return true;
  ctx.app.cancelRequest.clear();
  return false;
}

void MatchingProgressText(std::string& text, int j, int ptCnt) {
  static constexpr std::string_view head = "[ Step 7 ]  照合中   (";
  text.assign(head);
  AppendWithSignBlank(text, j);
  text.append(" / ");
  AppendWithSignBlank(text, ptCnt);
  text.append(" )");
}

std::string MatchingProgressText(int j, int ptCnt) {
  std::string text;
  MatchingProgressText(text, j, ptCnt);
  return text;
}

float MatchingProgressValue(int j, int ptCnt) {
  return static_cast<float>(static_cast<double>(j) / ptCnt * 90.0);
}

}  // namespace verolin
