#pragma once
// Validation of the run settings in the fixed rule order. The first failing rule shows its
// message ("Input Error", OK, no icon) and nothing else happens. After the entries' own rules
// come the checks that keep a run from writing what it cannot read back or from replacing its
// own files: every text entry must be text, the run's files must be usable and distinct
// (RunFilesProblem), and a coordinate change must stay within range.

#include <string>

#include "run/app_state.h"
#include "run/run_settings.h"
#include "run/user_interface.h"

namespace verolin {

// Fills the numeric fields of settings on success. Returns false after showing the message of
// the first failing rule.
bool ValidateRunSettings(RunSettings& settings, const AppPaths& paths, UserInterface& ui);

// 1-based position of the last occurrence of pattern ending at or before start (start <= 0: the
// whole text); 0 when either text is empty or there is none. Positions count characters.
int FindLast(const std::string& text, const std::string& pattern, int start = 0);

// Leading part of path up to and including its last '/'; empty when there is none.
std::string FolderOfPath(const std::string& path);

}  // namespace verolin
