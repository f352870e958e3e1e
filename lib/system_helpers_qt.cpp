#include "lib/system_helpers_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace lib {

bool AbreLink(const std::string& arquivoOuUrl) {
  const QString text = QString::fromStdString(arquivoOuUrl);
  if (text.isEmpty()) return false;
  // A path that exists is a local file; anything else is read as a URL ("www.x.com.br"
  // becomes an http address).
  const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath())
                                           : QUrl::fromUserInput(text);
  return url.isValid() && QDesktopServices::openUrl(url);
}

bool FormularioAberto(const std::string& nomeFormulario) {
  const QString name = QString::fromStdString(nomeFormulario);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace lib
