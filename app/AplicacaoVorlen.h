#pragma once
// The program's application object: every exception that escapes an event handler ends
// in the application-wide exception handler (app::ApplicationEvents1Exception) instead of
// ending the program.
#include <QApplication>

namespace db {
class Connection;
}

class TAplicacaoVorlen : public QApplication {
 public:
  // Qt's own texts (dialog buttons and the like) are loaded in Portuguese.
  TAplicacaoVorlen(int& argc, char** argv);
  // The connection to reconnect after a lost connection (the data module's ZConnection1).
  db::Connection* Conexao = nullptr;

  bool notify(QObject* receiver, QEvent* event) override;
};
