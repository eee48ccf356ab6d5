#pragma once
// The user interface of the console front end: messages on standard error as "[title] text",
// the end message on standard output, Ctrl-C as the cancel button, SIGTERM and SIGHUP as a
// confirmed cancel.

#include <string>

#include "run/app_state.h"
#include "run/user_interface.h"

namespace verolin {

class ConsoleUi : public UserInterface {
 public:
  explicit ConsoleUi(AppState& app);
  MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                            MessageButtons buttons, MessageIcon icon) override;
  void ShowProgressDialog() override {}
  void UnloadProgressDialog() override {}
  void SetProgressText(const std::string& text) override;
  void SetProgressValue(float) override {}
  void ProcessEvents() override;
  void ShowEndDialog(const std::string& note) override;
  void ShowWorkbook(const std::string& path) override;

  // Ctrl-C requests a cancel at the next cancel point (the user is asked); SIGTERM and SIGHUP
  // request one that is already confirmed, so the run ends there as after "Yes".
  void InstallSignalHandlers();
  // A write beyond the file-size limit fails (EFBIG) instead of killing the program.
  static void IgnoreFileSizeLimitSignal();
  // The SIGTERM or SIGHUP received, else 0.
  static int EndSignal();

 private:
  AppState& app_;
  std::string lastStep_;
  bool terminal_;
};

}  // namespace verolin
