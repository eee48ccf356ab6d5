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

bool ConfirmCancel(RunContext& ctx) {
  if (ctx.app.cancelRequest.confirmed()) {
    ctx.log.WriteLine("終了要求を受けたため処理を中断しました。");
    return true;
  }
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
  unsigned v = j < 0 ? 0U - static_cast<unsigned>(j) : static_cast<unsigned>(j);
  std::size_t length = 2;  // the sign or blank and the first digit
  for (unsigned rest = v / 10; rest != 0; rest /= 10) ++length;
  if (length != numberLength_) {
    text_.resize(numberAt_);
    text_.append(length, ' ');
    text_ += tail_;
    numberLength_ = length;
  }
  // Mostly the number keeps its width and is written over the last one in place.
  char* out = text_.data() + numberAt_ + length;
  do {
    *--out = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  *--out = j < 0 ? '-' : ' ';
  return text_;
}

std::string MatchingProgressText(int j, int ptCnt) {
  return PointProgressText(ptCnt).For(j);
}

}  // namespace verolin
