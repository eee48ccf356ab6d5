/*
 * Turns SIGTERM and SIGHUP into a call on this object's thread through a non-blocking pipe. The
 * handler confirms the cancel request and writes the signal's number as one byte. The notifier on
 * the read end then calls Received, which drains the pipe and calls onEnd. If the pipe cannot be
 * made, no handler is installed, notifier_ stays null and the destructor does nothing.
 */
#include "ui/end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace verolin {
namespace {

// Set before the handlers are installed and cleared after they are removed.
int gPipe[2] = {-1, -1};
CancelRequest* gCancelRequest = nullptr;

void OnEndSignal(int signal) {
  const int saved = errno;
  if (gCancelRequest != nullptr) gCancelRequest->Confirm();
  const char byte = static_cast<char>(signal);
  // A full non-blocking pipe drops the byte instead of stalling the handler; a byte already
  // waiting wakes the notifier anyway.
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

void SetHandler(int signal, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(signal, &sa, nullptr);
}

}  // namespace

EndSignals::EndSignals(CancelRequest& cancelRequest, std::function<void()> onEnd, QObject* parent)
    : QObject(parent), onEnd_(std::move(onEnd)) {
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gCancelRequest = &cancelRequest;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Received);
  // SA_RESETHAND restores the default action after the first delivery, so a second signal of
  // either kind ends the process at once.
  SetHandler(SIGTERM, OnEndSignal, SA_RESETHAND);
  SetHandler(SIGHUP, OnEndSignal, SA_RESETHAND);
}

EndSignals::~EndSignals() {
  if (notifier_ == nullptr) return;
  // The handlers go back to their defaults before the pipe is closed, so no handler can write to a
  // closed descriptor.
  SetHandler(SIGTERM, SIG_DFL, 0);
  SetHandler(SIGHUP, SIG_DFL, 0);
  gCancelRequest = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void EndSignals::Received() {
  char bytes[16];
  // The read end is non-blocking, so once the pipe is empty read fails with EAGAIN and the loop
  // ends.
  while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  if (onEnd_) onEnd_();
}

}  // namespace verolin
