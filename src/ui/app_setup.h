#pragma once
// The look shared by every window of the program: style and the Japanese font.

class QApplication;

namespace verolin {

void SetUpApplication(QApplication& app);

}  // namespace verolin
