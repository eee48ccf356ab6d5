#include "run/progress.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "run/run_log.h"
#include "run/user_interface.h"

namespace verolin {
namespace {
constexpr std::string_view kMatchingHead = "[ Step 7 ]  照合中   (";

// A number as the original run printed it: a leading blank before a non-negative value.
void AppendWithSignBlank(std::string& text, int n) {
  char digits[16];
  char* out = digits;
  if (n >= 0) *out++ = ' ';
  text.append(digits, std::to_chars(out, digits + sizeof digits, n).ptr);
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

PointProgressText::PointProgressText(int ptCnt)
    : text_(kMatchingHead), numberAt_(kMatchingHead.size()) {
  tail_ = " / ";
  AppendWithSignBlank(tail_, ptCnt);
  tail_ += " )";
}

const std::string& PointProgressText::For(int j) {
  char digits[16];
  char* const end = digits + sizeof digits;
  char* first = end;
  unsigned v = j < 0 ? 0U - static_cast<unsigned>(j) : static_cast<unsigned>(j);
  do {
    *--first = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  *--first = j < 0 ? '-' : ' ';
  const auto length = static_cast<std::size_t>(end - first);
  // Mostly the number keeps its width and is written over the last one in place.
  if (length == numberLength_) {
    std::copy(first, end, text_.data() + numberAt_);
    return text_;
  }
  text_.resize(numberAt_);
  text_.append(first, end);
  text_ += tail_;
  numberLength_ = length;
  return text_;
}

std::string MatchingProgressText(int j, int ptCnt) {
  return PointProgressText(ptCnt).For(j);
}

float MatchingProgressValue(int j, int ptCnt) {
  return static_cast<float>(static_cast<double>(j) / ptCnt * 90.0);
}

}  // namespace verolin
