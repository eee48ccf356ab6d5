#pragma once
// OCCT's readers follow whatever references a file holds and can crash, or run for hours, on a
// damaged one, so every model file is read first by a small program of its own. It is started
// with posix_spawn, never fork: the desktop program has other threads, and a forked copy of a
// threaded process can hang on a lock that another thread held at the time.

#include <chrono>
#include <functional>
#include <string>

namespace verolin::occt {

// The checker's file name; it is built and installed beside the programs that read models.
inline constexpr const char* kDocumentCheckerName = "verolin-check-document";
// Its exit statuses.
inline constexpr int kCheckerRead = 0;
inline constexpr int kCheckerRefused = 1;
inline constexpr int kCheckerUsage = 2;
// When the checker refuses a file it writes why to this descriptor, if it is open.
inline constexpr int kCheckerReasonFd = 3;

enum class ReaderOutcome {
  kAccepted,  // the checker read the file
  kRejected,  // the checker refused it
  kCrashed,   // the checker died of a signal or ended abnormally
  kTimedOut,  // the checker was stopped after the time limit
  kStopped,   // the checker was stopped because the caller asked to stop
  kNotRun,    // the checker could not be started
};

struct CheckerResult {
  ReaderOutcome outcome = ReaderOutcome::kNotRun;
  std::string reason;  // kRejected: why, as the checker said it (may be empty)
};

// The checker beside the running executable, found through /proc/self/exe (never through PATH
// or anything the user sets); empty when there is none.
std::string DocumentCheckerPath();

// A checker that waits without computing (a file that never delivers its bytes) is stopped after
// this many times its limit of CPU time, counted on the clock.
inline constexpr int kWallLimitFactor = 4;

// Runs `program document` in a process group of its own (a Ctrl-C meant for the run does not
// reach it) with no terminal input or output, and lets it use at most `limit` of CPU time: a busy
// machine slows a reader down without making a sound file look damaged. While it waits it asks
// `stopRequested` (when given) every few milliseconds, first before it looks at the checker at
// all; on true it kills the checker and answers kStopped.
CheckerResult RunDocumentChecker(const std::string& program, const std::string& document,
                                 std::chrono::milliseconds limit,
                                 const std::function<bool()>& stopRequested = {});

}  // namespace verolin::occt
