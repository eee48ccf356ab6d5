#include "view/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace verolin {
namespace {

constexpr int kQueryMilliseconds = 5000;

// The desktop file of the default application for the file's type; empty when none is
// registered. Null when the desktop cannot be asked (no xdg-mime).
QString DefaultApplication(const QString& path) {
  const QString query = QStandardPaths::findExecutable("xdg-mime");
  if (query.isEmpty()) return {};
  const QString type = QFileInfo(path).isDir() ? QString("inode/directory")
                                               : QMimeDatabase().mimeTypeForFile(path).name();
  QProcess process;
  process.start(query, {"query", "default", type});
  if (!process.waitForFinished(kQueryMilliseconds) || process.exitCode() != 0) {
    process.kill();
    return QString("");
  }
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

QString OpenWithDesktop(const QString& path, const QString& what) {
  const QString missing = what + "を開くアプリケーションが登録されていません。\n" + path;
  if (!QFileInfo::exists(path)) return what + "がありません。\n" + path;
  const QString application = DefaultApplication(path);
  if (!application.isNull() && application.isEmpty()) return missing;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return missing;
  return {};
}

}  // namespace verolin
