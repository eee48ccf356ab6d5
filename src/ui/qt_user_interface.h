#pragma once
// What a run asks of the user, on Qt Widgets: message boxes, the progress dialog, the end dialog
// and handing the result workbook to the desktop.

#include <QPointer>
#include <QString>
#include <string>

#include "run/user_interface.h"

class QWidget;

namespace verolin {

struct AppState;
class Form3;

class QtUserInterface : public UserInterface {
 public:
  // owner: the window the boxes and dialogs belong to (may be null before the main window
  // exists). app: holds the cancel flag the progress dialog sets.
  QtUserInterface(QWidget* owner, AppState& app);
  ~QtUserInterface() override;
  QtUserInterface(const QtUserInterface&) = delete;
  QtUserInterface& operator=(const QtUserInterface&) = delete;

  MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                            MessageButtons buttons, MessageIcon icon) override;
  void ShowProgressDialog() override;
  void UnloadProgressDialog() override;
  void SetProgressText(const std::string& text) override;
  void SetProgressValue(float value) override;
  void ProcessEvents() override;
  void ShowEndDialog(const std::string& note) override;
  void ShowWorkbook(const std::string& path) override;

  // The progress dialog while it is loaded, else null.
  Form3* ProgressDialog() const;

 private:
  QWidget* owner_;
  AppState& app_;
  QPointer<Form3> progress_;
};

// A run's text for display: its carriage returns become line breaks.
QString DisplayText(const std::string& text);

}  // namespace verolin
