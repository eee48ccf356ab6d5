#include "cli/console_ui.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace verolin {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
  gInterrupted = 1;
}

// A carriage return inside a message means a new line to the reader.
std::string ForConsole(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

}  // namespace

ConsoleUi::ConsoleUi(AppState& app) : app_(app), terminal_(::isatty(STDERR_FILENO) != 0) {}

void ConsoleUi::InstallInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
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
}

void ConsoleUi::ShowEndDialog() {
  if (terminal_) std::cerr << "\n";
  std::cout << "照合は正常終了しました。" << std::endl;
}

void ConsoleUi::ShowWorkbook(const std::string& path) {
  std::cout << "照合結果ファイル: " << path << std::endl;
}

}  // namespace verolin
