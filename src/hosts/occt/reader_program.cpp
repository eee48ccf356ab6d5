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
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace verolin::occt {
namespace {

// The CPU time a child has used so far (user and system, from /proc); zero when it cannot be
// read, so that only the wall-clock backstop applies then.
std::chrono::milliseconds CpuTimeOf(pid_t child) {
  std::ifstream in("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return {};
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Fields 3 to 13, then utime (14) and stime (15).
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  if (!(fields >> user >> system)) return {};
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return {};
  return std::chrono::milliseconds((user + system) * 1000ULL /
                                   static_cast<unsigned long long>(ticks));
}

// Owns the spawn settings so that every exit path releases them. `reasonFd` becomes the
// checker's kCheckerReasonFd.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  bool ready = false;

  explicit SpawnSetup(int reasonFd) {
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
    ready = ready && posix_spawn_file_actions_adddup2(&actions, reasonFd, kCheckerReasonFd) == 0;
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

// The read end of the pipe the checker writes its reason into; closed on every exit path.
struct ReasonPipe {
  int fds[2] = {-1, -1};
  ReasonPipe() {
    if (::pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  ~ReasonPipe() {
    for (const int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  ReasonPipe(const ReasonPipe&) = delete;
  ReasonPipe& operator=(const ReasonPipe&) = delete;
  void CloseWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
  // Takes what is there without waiting; a reason is a line or two, more is dropped.
  void Drain(std::string& into) const {
    char buffer[1024];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        const std::size_t room = kLongestReason - std::min(kLongestReason, into.size());
        into.append(buffer, std::min(room, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return;
    }
  }
  static constexpr std::size_t kLongestReason = 16384;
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

CheckerResult RunDocumentChecker(const std::string& program, const std::string& document,
                                 std::chrono::milliseconds limit,
                                 const std::function<bool()>& stopRequested) {
  ReasonPipe reason;
  if (reason.fds[0] < 0 || ::fcntl(reason.fds[0], F_SETFL, O_NONBLOCK) != 0) return {};
  SpawnSetup setup(reason.fds[1]);
  if (!setup.ready) return {};
  std::string programArg = program;
  std::string documentArg = document;
  std::vector<char*> argv = {programArg.data(), documentArg.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                  environ) != 0) {
    return {};
  }
  reason.CloseWriteEnd();
  CheckerResult result;
  const auto backstop = std::chrono::steady_clock::now() + kWallLimitFactor * limit;
  auto pause = std::chrono::milliseconds(1);
  int status = 0;
  for (;;) {
    // Asked first, so that a request made while the checker starts is seen.
    if (stopRequested && stopRequested()) {
      result.outcome = ReaderOutcome::kStopped;
      break;
    }
    reason.Drain(result.reason);
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) {
      result.outcome = OutcomeOf(status);
      reason.Drain(result.reason);
      if (result.outcome != ReaderOutcome::kRejected) result.reason.clear();
      return result;
    }
    if (done < 0 && errno != EINTR) return {};
    if (CpuTimeOf(child) >= limit || std::chrono::steady_clock::now() >= backstop) {
      result.outcome = ReaderOutcome::kTimedOut;
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  ::kill(child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.reason.clear();
  return result;
}

}  // namespace verolin::occt
