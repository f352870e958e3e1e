#pragma once
// Qt's own texts (standard dialog buttons "Cancelar", "Sim", "Não", file dialogs, the
// context menus of edits) in the program's language, whatever the machine's locale.
#include <QString>

class QCoreApplication;

namespace ui {

// Installs Qt's translations for `locale` ("pt_BR") from Qt's translations folder into
// `app`. False when they are not installed there (the texts stay in English).
bool loadQtTranslations(QCoreApplication& app, const QString& locale = QStringLiteral("pt_BR"));

}  // namespace ui
