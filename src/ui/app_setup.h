#pragma once
// The look and language shared by every window of the program: style, the Japanese font and
// Qt's Japanese translations; numbers in the C library's notation whatever the user's locale.
// Called right after the QApplication is made, before any other thread starts.

class QApplication;

namespace verolin {

void SetUpApplication(QApplication& app);

// Installs Qt's Japanese translations (Debian qt6-translations-l10n); false when they are missing.
bool LoadJapaneseTranslations(QApplication& app);

}  // namespace verolin
