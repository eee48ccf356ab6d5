#include "ui/app_setup.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace verolin {

void SetUpApplication(QApplication& app) {
  // One style everywhere, so the fixed-size window looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  QFont font = QApplication::font();
  font.setFamilies({"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic"});
  font.setPointSize(9);
  QApplication::setFont(font);
  app.setApplicationName("Verolin");
}

}  // namespace verolin
