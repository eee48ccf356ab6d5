#pragma once
// One running program per application folder. The lock lives in the temporary folder, named after
// the application folder, so a fresh application folder gets no file until the first run. The
// running program also listens on a local socket of the same name, so that a second start can
// ask it to bring its window forward before ending.

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace verolin {

class UserInterface;

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& appFolder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another program holds the lock of this application folder.
  bool IsFirst() const { return first_; }

  // The first instance: calls raise (on this thread) whenever a later start asks for the window.
  // Returns false when the socket could not be opened; the program still runs.
  bool ListenForLaterStarts(std::function<void()> raise);

  // A later instance: asks the first one to bring its window forward. False when it could not
  // be reached.
  bool AskFirstToRaise() const;

  // The lock file's path for an application folder.
  static std::string LockPath(const std::string& appFolder);

 private:
  QString name_;  // of the lock file and the socket, without folder or extension
  QLockFile lock_;
  bool first_ = false;
  std::unique_ptr<QLocalServer> server_;
};

// When another instance runs: asks it to come forward, then shows "Verolinは起動しています。"
// (warning, titled "Verolin"). Returns true when this program may go on.
bool CheckSingleInstance(const SingleInstance& instance, UserInterface& ui);

}  // namespace verolin
