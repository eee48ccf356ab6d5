#include "ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include "run/user_interface.h"

namespace verolin {
namespace {

constexpr int kSocketWaitMs = 2000;
const char kRaiseRequest[] = "raise\n";

// "verolin-" and a hash of the folder: the same folder reached by another spelling ("a/../a", a
// trailing '/') is the same program.
QString InstanceName(const std::string& appFolder) {
  QString folder = QDir::cleanPath(QDir(QString::fromStdString(appFolder)).absolutePath());
  const QString canonical = QDir(folder).canonicalPath();
  if (!canonical.isEmpty()) folder = canonical;
  const QByteArray hash =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return "verolin-" + QString::fromLatin1(hash);
}

// The socket beside the lock file: machine-wide, like the lock.
QString SocketPath(const QString& name) {
  return QDir::tempPath() + "/" + name + ".socket";
}

}  // namespace

std::string SingleInstance::LockPath(const std::string& appFolder) {
  // Machine-wide, not per user: everyone running this folder shares its log and settings files.
  return (QDir::tempPath() + "/" + InstanceName(appFolder) + ".lock").toStdString();
}

SingleInstance::SingleInstance(const std::string& appFolder)
    : name_(InstanceName(appFolder)), lock_(QString::fromStdString(LockPath(appFolder))) {
  // The lock is held for the program's whole life: only a dead owner makes it stale, never age.
  lock_.setStaleLockTime(0);
  // Only a lock held by someone else means another instance; a lock that cannot be made at all
  // (no writable runtime folder) must not keep the program from starting.
  first_ = lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ListenForLaterStarts(std::function<void()> raise) {
  if (!first_ || server_ != nullptr) return false;
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::WorldAccessOption);
  const QString path = SocketPath(name_);
  // Holding the lock makes any socket left at this path a dead program's.
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) {
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [server = server_.get(), raise = std::move(raise)] {
                     while (QLocalSocket* socket = server->nextPendingConnection()) {
                       QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                        &QObject::deleteLater);
                       QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, raise] {
                         if (socket->readAll().contains("raise")) raise();
                       });
                     }
                   });
  return true;
}

bool SingleInstance::AskFirstToRaise() const {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(name_));
  if (!socket.waitForConnected(kSocketWaitMs)) return false;
  socket.write(kRaiseRequest);
  const bool sent = socket.waitForBytesWritten(kSocketWaitMs);
  socket.disconnectFromServer();
  return sent;
}

bool CheckSingleInstance(const SingleInstance& instance, UserInterface& ui) {
  if (instance.IsFirst()) return true;
  instance.AskFirstToRaise();
  ui.ShowMessage("Verolin", "Verolinは起動しています。", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

}  // namespace verolin
