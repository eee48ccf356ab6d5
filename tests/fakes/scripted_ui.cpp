/*
 * Implements the scripted user interface. Every call is stored in public lists that a test
 * inspects, and dialog calls also add a tag to events so their relative order can be checked.
 * ShowMessage answers Ok to Ok-only messages without using the script. Otherwise it pops the next
 * scripted answer, or gives Yes when none are left.
 */
#include "fakes/scripted_ui.h"

namespace verolin::testing {

MessageAnswer ScriptedUi::ShowMessage(const std::string& title, const std::string& text,
                                      MessageButtons buttons, MessageIcon icon) {
  messages.push_back({title, text, buttons, icon});
  events.push_back("message:" + title);
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  if (answers.empty()) return MessageAnswer::Yes;
  const MessageAnswer a = answers.front();
  answers.pop_front();
  return a;
}

void ScriptedUi::ShowProgressDialog() {
  progressVisible = true;
  events.push_back("show");
}

void ScriptedUi::UnloadProgressDialog() {
  progressVisible = false;
  events.push_back("unload");
}

void ScriptedUi::SetProgressText(const std::string& text) {
  progressTexts.push_back(text);
}

void ScriptedUi::SetProgressValue(float value) {
  progressValues.push_back(value);
}

void ScriptedUi::ProcessEvents() {
  ++processEventsCount;
  if (onProcessEvents) onProcessEvents(processEventsCount);
}

void ScriptedUi::ShowEndDialog(const std::string& note) {
  events.push_back("end");
  endNotes.push_back(note);
}

void ScriptedUi::ShowWorkbook(const std::string& path) {
  events.push_back("workbook:" + path);
}

}  // namespace verolin::testing
