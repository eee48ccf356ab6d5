/*
 * Stands in for an interface-thread UserInterface on the run's thread and hands every call to
 * relay_. Messages, the progress dialog, the end dialog and the workbook wait until the target has
 * run them. Progress text and value are stored under progressMutex_ and carried over by at most
 * one queued call that does not wait and shows whatever is latest when it runs. After Detach,
 * messages, the end dialog and the workbook return without reaching the target.
 */
#include "ui/forwarded_user_interface.h"

#include <QThread>
#include <utility>

namespace verolin {

ForwardedUserInterface::ForwardedUserInterface(UserInterface& target) : target_(target) {}

template <class F>
void ForwardedUserInterface::OnInterfaceThread(F&& f, bool wait) {
  relay_.Run(std::forward<F>(f), wait);
}

MessageAnswer ForwardedUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                                  MessageButtons buttons, MessageIcon icon) {
  // With nobody to answer, a Yes/No question gets Yes and any other box gets Ok.
  const MessageAnswer unanswered =
      buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  if (detached_) return unanswered;
  MessageAnswer answer = unanswered;
  OnInterfaceThread(
      [&] {
        // detached_ is checked again here because Detach can come after the first check but before
        // the queued call runs. answer is captured by reference, which works only because this
        // call waits.
        if (!detached_) answer = target_.ShowMessage(title, text, buttons, icon);
      },
      true);
  return answer;
}

void ForwardedUserInterface::ShowProgressDialog() {
  OnInterfaceThread([this] { target_.ShowProgressDialog(); }, true);
}

void ForwardedUserInterface::UnloadProgressDialog() {
  OnInterfaceThread([this] { target_.UnloadProgressDialog(); }, true);
}

void ForwardedUserInterface::SetProgressText(const std::string& text) {
  // On the interface thread itself the target is called directly, with no pending state and no
  // queued call.
  if (QThread::currentThread() == relay_.thread()) {
    target_.SetProgressText(text);
    return;
  }
  const std::lock_guard lock(progressMutex_);
  pendingText_ = text;
  PostProgress();
}

void ForwardedUserInterface::SetProgressValue(float value) {
  if (QThread::currentThread() == relay_.thread()) {
    target_.SetProgressValue(value);
    return;
  }
  const std::lock_guard lock(progressMutex_);
  pendingValue_ = value;
  PostProgress();
}

// Called with progressMutex_ held. Calls queued after it (a message box, unloading the dialog)
// come after it, so the dialog never shows an older state than the run has reached.
void ForwardedUserInterface::PostProgress() {
  // While a call is already queued, a new text or value only replaces the pending one. For
  // example, values 10, 20 and 30 set before that call runs reach the dialog as one update showing
  // 30.
  if (progressPosted_) return;
  progressPosted_ = true;
  relay_.Run([this] { ShowPendingProgress(); }, false);
}

void ForwardedUserInterface::ShowPendingProgress() {
  std::optional<std::string> text;
  std::optional<float> value;
  {
    const std::lock_guard lock(progressMutex_);
    // Emptying the pending values and clearing progressPosted_ under one lock lets the next Set
    // queue a fresh call. The target is called after the lock is released, so the run's thread
    // never waits on a repaint.
    text.swap(pendingText_);
    value.swap(pendingValue_);
    progressPosted_ = false;
  }
  if (text) target_.SetProgressText(*text);
  if (value) target_.SetProgressValue(*value);
}

void ForwardedUserInterface::ProcessEvents() {
  if (QThread::currentThread() == relay_.thread()) target_.ProcessEvents();
}

void ForwardedUserInterface::ShowEndDialog(const std::string& note) {
  if (detached_) return;
  OnInterfaceThread(
      [this, &note] {
        if (!detached_) target_.ShowEndDialog(note);
      },
      true);
}

void ForwardedUserInterface::ShowWorkbook(const std::string& path) {
  if (detached_) return;
  OnInterfaceThread([this, &path] { target_.ShowWorkbook(path); }, true);
}

}  // namespace verolin
