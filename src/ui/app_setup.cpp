#include "ui/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <clocale>

#include "ui/program_icon.h"

namespace verolin {

bool LoadJapaneseTranslations(QApplication& app) {
  // The program speaks Japanese whatever the desktop's language: Qt's own texts (standard
  // buttons, the file dialog) follow.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

void SetUpApplication(QApplication& app) {
  // QApplication took the user's locale for the C library too. Numbers in files, the log and the
  // model must not follow it: under a locale with a decimal comma they would be written "0,124"
  // and read back as 0. Qt's own texts keep the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setWindowIcon(ProgramIcon());
  // One style everywhere, so the fixed-size window looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  QFont font = QApplication::font();
  font.setFamilies({"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic"});
  font.setPointSize(9);
  QApplication::setFont(font);
  app.setApplicationName("Verolin");
  LoadJapaneseTranslations(app);
}

}  // namespace verolin
