#pragma once
// Hands a file or folder to the desktop's registered application, and says so when there is
// none: the desktop's opener often starts without complaint and then does nothing.

#include <QString>

namespace verolin {

// Empty when handed on; otherwise why not, in Japanese. `what` names the thing ("照合結果リスト").
QString OpenWithDesktop(const QString& path, const QString& what);

}  // namespace verolin
