#include "ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>

#include "run/user_interface.h"

namespace verolin {

std::string SingleInstance::LockPath(const std::string& appFolder) {
  // The same folder reached by another spelling ("a/../a", a trailing '/') is the same program.
  QString folder = QDir::cleanPath(QDir(QString::fromStdString(appFolder)).absolutePath());
  const QString canonical = QDir(folder).canonicalPath();
  if (!canonical.isEmpty()) folder = canonical;
  const QByteArray hash =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  // Machine-wide, not per user: everyone running this folder shares its log and settings files.
  return (QDir::tempPath() + "/verolin-" + QString::fromLatin1(hash) + ".lock").toStdString();
}

SingleInstance::SingleInstance(const std::string& appFolder)
    : lock_(QString::fromStdString(LockPath(appFolder))) {
  // The lock is held for the program's whole life: only a dead owner makes it stale, never age.
  lock_.setStaleLockTime(0);
  // Only a lock held by someone else means another instance; a lock that cannot be made at all
  // (no writable runtime folder) must not keep the program from starting.
  first_ = lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError;
}

bool CheckSingleInstance(const SingleInstance& instance, UserInterface& ui) {
  if (instance.IsFirst()) return true;
  ui.ShowMessage("Verolin", "Verolinは起動しています。", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

}  // namespace verolin
