#include "cli/console_ui.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "run/text_encoding.h"

namespace verolin {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gEndSignal = 0;
// Set once before the handlers are installed, never changed after.
CancelRequest* gCancelRequest = nullptr;

void OnInterrupt(int) {
  gInterrupted = 1;
}

// The program is told to end: the run stops at its next cancel point without a question.
void OnEndSignal(int signal) {
  gEndSignal = signal;
  if (gCancelRequest != nullptr) gCancelRequest->Confirm();
}

// Length of the valid UTF-8 sequence at i, or 0.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t n = b < 0x80           ? 1
                        : (b >> 5) == 0x6  ? 2
                        : (b >> 4) == 0xE  ? 3
                        : (b >> 3) == 0x1E ? 4
                                           : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// A message may carry CP932 bytes (a path typed in a CP932 shell) among our UTF-8 texts: each
// byte run that is not UTF-8 is decoded as CP932, so the terminal never gets raw bytes.
std::string ToUtf8(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    if (const std::size_t n = Utf8SequenceAt(raw, i)) {
      out.append(raw, i, n);
      i += n;
      continue;
    }
    const auto b = static_cast<unsigned char>(raw[i]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    const std::size_t n = lead && i + 1 < raw.size() ? 2 : 1;
    out += DecodeTextFile(raw.substr(i, n));
    i += n;
  }
  return out;
}

// A carriage return inside a message means a new line to the reader.
std::string ForConsole(const std::string& raw) {
  std::string text = ToUtf8(raw);
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

}  // namespace

ConsoleUi::ConsoleUi(AppState& app) : app_(app), terminal_(::isatty(STDERR_FILENO) != 0) {}

void ConsoleUi::InstallSignalHandlers() {
  gCancelRequest = &app_.cancelRequest;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  // A second SIGTERM or SIGHUP ends the program at once, for a run stuck in one long step.
  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  end.sa_flags = SA_RESETHAND;
  sigemptyset(&end.sa_mask);
  sigaction(SIGTERM, &end, nullptr);
  sigaction(SIGHUP, &end, nullptr);
}

void ConsoleUi::IgnoreFileSizeLimitSignal() {
  // A write beyond the file-size limit then fails with EFBIG and is reported as a failed save.
  std::signal(SIGXFSZ, SIG_IGN);
}

int ConsoleUi::EndSignal() {
  return gEndSignal;
}

MessageAnswer ConsoleUi::ShowMessage(const std::string& title, const std::string& text,
                                     MessageButtons buttons, MessageIcon) {
  if (terminal_ && !lastStep_.empty()) std::cerr << "\n";
  std::cerr << "[" << title << "] " << ForConsole(text) << std::endl;
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  // Without a terminal nobody can answer: a cancel request stands.
  std::ifstream tty("/dev/tty");
  std::ofstream ttyOut("/dev/tty");
  if (!tty || !ttyOut || ::isatty(STDIN_FILENO) == 0) return MessageAnswer::Yes;
  ttyOut << "(y/n) " << std::flush;
  std::string answer;
  std::getline(tty, answer);
  return (answer == "n" || answer == "N" || answer == "no") ? MessageAnswer::No
                                                            : MessageAnswer::Yes;
}

void ConsoleUi::SetProgressText(const std::string& text) {
  if (terminal_) {
    std::cerr << "\r" << text << "\x1b[K" << std::flush;
    lastStep_ = text;
    return;
  }
  // In a log, one line per step is enough; the point counter would add thousands.
  const std::string step = text.substr(0, 12);
  if (step != lastStep_) std::cerr << text << "\n";
  lastStep_ = step;
}

void ConsoleUi::ProcessEvents() {
  if (gInterrupted != 0) {
    gInterrupted = 0;
    app_.cancelRequest = kCancelOn;
  }
  // Again after the run cleared the request at its start, or after a "No" to Ctrl-C.
  if (gEndSignal != 0) app_.cancelRequest.Confirm();
}

void ConsoleUi::ShowEndDialog(const std::string& note) {
  if (terminal_) std::cerr << "\n";
  std::cout << "照合は正常終了しました。" << std::endl;
  if (!note.empty()) std::cout << ForConsole(note) << std::endl;
}

void ConsoleUi::ShowWorkbook(const std::string& path) {
  std::cout << "照合結果ファイル: " << path << std::endl;
}

}  // namespace verolin
