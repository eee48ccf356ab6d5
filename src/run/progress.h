#pragma once
// Progress and the cancel point, used by the pipeline and by every loop of a run.

#include <cstddef>
#include <string>

#include "run/run_context.h"
#include "run/user_interface.h"

namespace verolin {

// These three run after every point of a matching loop, so they are defined here.

// Puts the text into the progress dialog and processes pending events.
inline void ShowProgressText(RunContext& ctx, const std::string& text) {
  ctx.ui.SetProgressText(text);
  ctx.ui.ProcessEvents();
}

// Puts ctx.progress into the progress bar and processes pending events.
inline void ShowProgressValue(RunContext& ctx) {
  ctx.ui.SetProgressValue(ctx.progress);
  ctx.ui.ProcessEvents();
}

// Asks the user whether to stop the run; true when confirmed. "No" clears the request.
bool ConfirmCancel(RunContext& ctx);

// The cancel point. When cancelRequest is "ON" asks the user; returns true when the user
// confirmed (the run must take the end path at once). "No" clears the flag.
inline bool CheckCancel(RunContext& ctx) {
  return !ctx.app.cancelRequest.empty() && ConfirmCancel(ctx);
}

// "[ Step 7 ]  照合中   ( j /  n )" with a leading blank before each non-negative number.
std::string MatchingProgressText(int j, int ptCnt);

// The same texts for the points of one loop, kept in one string: only the point's number is
// written anew, so a loop spends no allocation and little work on it per point.
class PointProgressText {
 public:
  explicit PointProgressText(int ptCnt);
  // The text of point j; valid until the next call.
  const std::string& For(int j);

 private:
  std::string text_;
  std::size_t numberAt_;
  std::size_t numberLength_ = 0;  // of the number in text_, its sign or blank included
  std::string tail_;              // " /  n )"
};

// Progress value after point j of ptCnt: j / ptCnt * 90 in double, stored as float.
inline float MatchingProgressValue(int j, int ptCnt) {
  return static_cast<float>(static_cast<double>(j) / ptCnt * 90.0);
}

}  // namespace verolin
