/*
 * Wraps Qt's event delivery in a try block, so a handler's exception is reported here and never
 * unwinds through Qt's event loop.
 */
#include "app/AplicacaoVorlen.h"

#include "app/AcoesUtilitarias.h"
#include "platform/ui/translations.h"

TAplicacaoVorlen::TAplicacaoVorlen(int& argc, char** argv) : QApplication(argc, argv) { ui::loadQtTranslations(*this); }

bool TAplicacaoVorlen::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    app::ApplicationEvents1Exception(e, Conexao);
  } catch (...) {
    app::ApplicationEvents1ExceptionDesconhecida();
  }
  // Reached only after a caught exception; the event is reported as not handled.
  return false;
}
