#pragma once
// The run's user interface as seen from the run's own thread. Every call is carried out by the
// interface thread's implementation; calls the run needs an answer from, or that must be over
// before it goes on (message boxes, the dialogs, the workbook), wait for it. Progress updates do
// not wait, so a run never waits for a repaint; they are gathered so that at most one is on its
// way at a time: a fast loop can then never bury the user's clicks (Cancel) under its updates.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "run/user_interface.h"
#include "ui/interface_thread_calls.h"

namespace verolin {

class ForwardedUserInterface : public UserInterface {
 public:
  // Created on the interface thread; target is used only there.
  explicit ForwardedUserInterface(UserInterface& target);

  MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                            MessageButtons buttons, MessageIcon icon) override;
  void ShowProgressDialog() override;
  void UnloadProgressDialog() override;
  void SetProgressText(const std::string& text) override;
  void SetProgressValue(float value) override;
  // The interface thread handles its events all the time; from the run's thread this is a no-op.
  void ProcessEvents() override;
  void ShowEndDialog(const std::string& note) override;
  void ShowWorkbook(const std::string& path) override;

  // From now on nobody answers: questions get Yes (stop), other boxes and the dialogs return at
  // once. For a window that goes away while its run winds down.
  void Detach() { detached_ = true; }

 private:
  // Runs f on the interface thread; waits for it when wait is set.
  template <class F>
  void OnInterfaceThread(F&& f, bool wait);

  // Hands the latest progress text and value to the interface thread.
  void PostProgress();
  void ShowPendingProgress();

  UserInterface& target_;
  InterfaceThreadCalls relay_;  // lives on the interface thread; the calls are queued to it
  std::atomic<bool> detached_{false};

  std::mutex progressMutex_;  // guards the three below
  std::optional<std::string> pendingText_;
  std::optional<float> pendingValue_;
  bool progressPosted_ = false;
};

}  // namespace verolin
