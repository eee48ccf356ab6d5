#pragma once
// The user interface of the console front end: messages on standard error as "[title] text",
// the end message on standard output, Ctrl-C as the cancel button.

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
  void ShowEndDialog() override;
  void ShowWorkbook(const std::string& path) override;

  // Installs the Ctrl-C handler that requests a cancel at the next cancel point.
  static void InstallInterruptHandler();

 private:
  AppState& app_;
  std::string lastStep_;
  bool terminal_;
};

}  // namespace verolin
