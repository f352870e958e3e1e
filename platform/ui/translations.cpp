#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

// Qt 6 asks the file icon provider's texts ("Folder", "Drive", "%1 File") under a context
// of their own, while the installed Portuguese file still carries them under the file
// dialog's: without this the type column of every file dialog reads in English.
class TiposDeArquivo : public QTranslator {
 public:
  TiposDeArquivo(const QTranslator& qtbase, QObject* parent) : QTranslator(parent), qtbase_(qtbase) {}
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    const QString proprio = qtbase_.translate(context, source, disambiguation, n);
    return proprio.isEmpty() ? qtbase_.translate("QFileDialog", source, nullptr, n) : proprio;
  }

 private:
  const QTranslator& qtbase_;
};

}  // namespace

bool loadQtTranslations(QCoreApplication& app, const QString& locale) {
  auto* qtbase = new QTranslator(&app);
  if (!qtbase->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qtbase;
    return false;
  }
  app.installTranslator(qtbase);
  app.installTranslator(new TiposDeArquivo(*qtbase, qtbase));
  return true;
}

}  // namespace ui
