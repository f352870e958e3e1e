#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool loadQtTranslations(QCoreApplication& app, const QString& locale) {
  auto* qtbase = new QTranslator(&app);
  if (!qtbase->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qtbase;
    return false;
  }
  app.installTranslator(qtbase);
  return true;
}

}  // namespace ui
