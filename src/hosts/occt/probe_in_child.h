#pragma once
// Runs a fragile reader first in a child process, so that input which makes the library crash
// or hang ends in an error here instead of ending the program.

#include <chrono>
#include <functional>

namespace verolin::occt {

enum class ProbeOutcome {
  kAccepted,  // the attempt returned true
  kRejected,  // the attempt returned false or threw
  kCrashed,   // the child died of a signal
  kTimedOut,  // the child was stopped after the time limit
  kNotRun,    // no child could be started; the caller decides
};

// Forks, runs `attempt` in the child and waits at most `limit`. The child never returns to the
// caller's code: it leaves with _exit, so no buffer or destructor of the parent runs twice.
ProbeOutcome ProbeInChild(const std::function<bool()>& attempt, std::chrono::milliseconds limit);

}  // namespace verolin::occt
