#pragma once
// What a run asks of the user interface. The desktop program and the console front end both
// implement it; tests use a scripted one.

#include <string>

namespace verolin {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // A message box; blocks until answered.
  virtual MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                                    MessageButtons buttons, MessageIcon icon) = 0;
  // The progress dialog: not modal; its Cancel button sets AppState::cancelRequest to "ON".
  virtual void ShowProgressDialog() = 0;
  virtual void UnloadProgressDialog() = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void SetProgressValue(float value) = 0;
  // Lets the window system handle pending events (repaints, the Cancel button).
  virtual void ProcessEvents() = 0;
  // The end dialog "照合は正常終了しました。"; modal, returns when the user pressed OK. A note that
  // is not empty (marks the run had to leave out) stands below the message.
  virtual void ShowEndDialog(const std::string& note) = 0;
  // Hands the finished result workbook to the user.
  virtual void ShowWorkbook(const std::string& path) = 0;
};

}  // namespace verolin
