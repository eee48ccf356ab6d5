#include "run/progress.h"

#include "run/user_interface.h"

namespace verolin {
namespace {
// A number as the original run printed it: a leading blank before a non-negative value.
std::string WithSignBlank(int n) {
  return (n >= 0 ? " " : "") + std::to_string(n);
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
  const MessageAnswer answer =
      ctx.ui.ShowMessage("Verolin", "キャンセルが押されました、処理を中断してもよろしいですか？",
                         MessageButtons::YesNo, MessageIcon::None);
  if (answer == MessageAnswer::Yes) return true;
  ctx.app.cancelRequest.clear();
  return false;
}

std::string MatchingProgressText(int j, int ptCnt) {
  return "[ Step 7 ]  照合中   (" + WithSignBlank(j) + " / " + WithSignBlank(ptCnt) + " )";
}

float MatchingProgressValue(int j, int ptCnt) {
  return static_cast<float>(static_cast<double>(j) / ptCnt * 90.0);
}

}  // namespace verolin
