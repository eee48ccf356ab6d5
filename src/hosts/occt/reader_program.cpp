#include "hosts/occt/reader_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace verolin::occt {
namespace {

// Owns the spawn settings so that every exit path releases them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  bool ready = false;

  SpawnSetup() {
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    if (posix_spawnattr_init(&attributes) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return;
    }
    ready = true;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
      const int mode = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
      ready = ready && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", mode, 0) == 0;
    }
    // Whatever the caller blocked or handled, the checker starts with the defaults.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
            posix_spawnattr_setpgroup(&attributes, 0) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP) == 0;
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

ReaderOutcome OutcomeOf(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCheckerRead) return ReaderOutcome::kAccepted;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCheckerRefused) {
    return ReaderOutcome::kRejected;
  }
  return ReaderOutcome::kCrashed;
}

}  // namespace

std::string DocumentCheckerPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  const std::filesystem::path checker = self.parent_path() / kDocumentCheckerName;
  if (::access(checker.c_str(), X_OK) != 0) return {};
  return checker.string();
}

ReaderOutcome RunDocumentChecker(const std::string& program, const std::string& document,
                                 std::chrono::milliseconds limit) {
  SpawnSetup setup;
  if (!setup.ready) return ReaderOutcome::kNotRun;
  std::string programArg = program;
  std::string documentArg = document;
  std::vector<char*> argv = {programArg.data(), documentArg.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                  environ) != 0) {
    return ReaderOutcome::kNotRun;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) return OutcomeOf(status);
    if (done < 0 && errno != EINTR) return ReaderOutcome::kNotRun;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return ReaderOutcome::kTimedOut;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace verolin::occt
