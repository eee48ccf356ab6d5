#pragma once
// A user interface for tests: records every message and progress update and answers questions
// from a script (Yes when the script is empty).

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "run/user_interface.h"

namespace verolin::testing {

struct RecordedMessage {
  std::string title;
  std::string text;
  MessageButtons buttons;
  MessageIcon icon;
};

class ScriptedUi : public UserInterface {
 public:
  MessageAnswer ShowMessage(const std::string& title, const std::string& text,
                            MessageButtons buttons, MessageIcon icon) override;
  void ShowProgressDialog() override;
  void UnloadProgressDialog() override;
  void SetProgressText(const std::string& text) override;
  void SetProgressValue(float value) override;
  void ProcessEvents() override;
  void ShowEndDialog(const std::string& note) override;
  void ShowWorkbook(const std::string& path) override;

  // Answers for Yes/No questions, in order.
  std::deque<MessageAnswer> answers;
  // Called at every ProcessEvents with its 1-based count: lets a test press Cancel mid-run.
  std::function<void(int)> onProcessEvents;

  std::vector<RecordedMessage> messages;
  std::vector<std::string> progressTexts;
  std::vector<float> progressValues;
  std::vector<std::string> events;    // "show", "unload", "end", "workbook:<path>"
  std::vector<std::string> endNotes;  // the note of each end dialog
  int processEventsCount = 0;
  bool progressVisible = false;
};

}  // namespace verolin::testing
