#pragma once
// Progress and the cancel point, used by the pipeline and by every loop of a run.

#include <string>

#include "run/run_context.h"

namespace verolin {

// Puts the text into the progress dialog and processes pending events.
void ShowProgressText(RunContext& ctx, const std::string& text);

// Puts ctx.progress into the progress bar and processes pending events.
void ShowProgressValue(RunContext& ctx);

// The cancel point. When cancelRequest is "ON" asks the user; returns true when the user
// confirmed (the run must take the end path at once). "No" clears the flag.
bool CheckCancel(RunContext& ctx);

// "[ Step 7 ]  照合中   ( j /  n )" with a leading blank before each non-negative number.
std::string MatchingProgressText(int j, int ptCnt);
// The same text written over `text`: a loop that keeps one string for all its points makes no
// allocation per point.
void MatchingProgressText(std::string& text, int j, int ptCnt);

// Progress value after point j of ptCnt: j / ptCnt * 90 in double, stored as float.
float MatchingProgressValue(int j, int ptCnt);

}  // namespace verolin
