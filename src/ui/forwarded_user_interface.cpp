#include "ui/forwarded_user_interface.h"

#include <QThread>
#include <utility>

namespace verolin {

ForwardedUserInterface::ForwardedUserInterface(UserInterface& target) : target_(target) {}

template <class F>
void ForwardedUserInterface::OnInterfaceThread(F&& f, bool wait) {
  if (QThread::currentThread() == relay_.thread()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(&relay_, std::forward<F>(f),
                            wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

MessageAnswer ForwardedUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                                  MessageButtons buttons, MessageIcon icon) {
  const MessageAnswer unanswered =
      buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
  if (detached_) return unanswered;
  MessageAnswer answer = unanswered;
  OnInterfaceThread(
      [&] {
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
  OnInterfaceThread([this, text] { target_.SetProgressText(text); }, false);
}

void ForwardedUserInterface::SetProgressValue(float value) {
  OnInterfaceThread([this, value] { target_.SetProgressValue(value); }, false);
}

void ForwardedUserInterface::ProcessEvents() {
  if (QThread::currentThread() == relay_.thread()) target_.ProcessEvents();
}

void ForwardedUserInterface::ShowEndDialog() {
  if (detached_) return;
  OnInterfaceThread(
      [this] {
        if (!detached_) target_.ShowEndDialog();
      },
      true);
}

void ForwardedUserInterface::ShowWorkbook(const std::string& path) {
  if (detached_) return;
  OnInterfaceThread([this, &path] { target_.ShowWorkbook(path); }, true);
}

}  // namespace verolin
