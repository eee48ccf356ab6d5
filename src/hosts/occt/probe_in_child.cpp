/*
 * Runs attempt in a forked child so that a crash cannot take down the caller, and classifies the
 * child's end. Exit 0 means accepted, any other exit or a thrown exception means rejected, and
 * death by a signal means crashed. The parent polls without blocking until limit, then kills and
 * reaps the child as timed out. A failed fork or wait means not run.
 */
#include "hosts/occt/probe_in_child.h"

#include <csignal>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verolin::occt {

ProbeOutcome ProbeInChild(const std::function<bool()>& attempt, std::chrono::milliseconds limit) {
  const pid_t child = ::fork();
  if (child < 0) return ProbeOutcome::kNotRun;
  if (child == 0) {
    bool accepted = false;
    try {
      accepted = attempt();
    } catch (...) {
      accepted = false;
    }
    ::_exit(accepted ? 0 : 1);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      if (WIFSIGNALED(status)) return ProbeOutcome::kCrashed;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProbeOutcome::kAccepted
                                                           : ProbeOutcome::kRejected;
    }
    if (done < 0) return ProbeOutcome::kNotRun;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return ProbeOutcome::kTimedOut;
    }
    std::this_thread::sleep_for(pause);
    // The sleeps go 1, 2, 4, 8, 16 ms and then stay at 20 ms, so short probes are seen quickly
    // without busy waiting.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace verolin::occt
