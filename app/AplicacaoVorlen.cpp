#include "app/AplicacaoVorlen.h"

#include "app/AcoesUtilitarias.h"

bool TAplicacaoVorlen::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    app::ApplicationEvents1Exception(e, Conexao);
  } catch (...) {
    app::ApplicationEvents1ExceptionDesconhecida();
  }
  return false;
}
