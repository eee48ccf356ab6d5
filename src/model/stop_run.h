#pragma once
// The stop of a run step: its message box (OK, no icon), then the end path.

#include <string>

#include "run/run_context.h"
#include "run/run_steps.h"
#include "run/user_interface.h"

namespace verolin {

inline StepResult StopRun(RunContext& ctx, const std::string& title, const std::string& text) {
  ctx.ui.ShowMessage(title, text, MessageButtons::Ok, MessageIcon::None);
  return StepResult::EndRun;
}

}  // namespace verolin
