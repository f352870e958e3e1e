#pragma once
// The workstation connection log: one row of tconexao per workstation, keyed by its
// network card address, stamped when the program connects and when it ends.
#include <string>

namespace db {
class Connection;
}

namespace lib {

// What is written about this workstation. Gathered in full before any statement runs;
// each text is cut to the width of its column.
struct DadosEstacao {
  std::string MacAdress;
  std::string NomePC;
  std::string NomeUsuario;
  std::string IPLocal;
  std::string IPExterno;
  std::string SO;
};

// This workstation's values; the public address is asked of the IP-check page at
// `paginaIPExterno` (an installation setting). Nothing when any value that must come
// from outside (the public address) could not be obtained.
bool ColetaDadosEstacao(const std::string& paginaIPExterno, DadosEstacao& dados);

// Records the connection: the row of this address gets today's connection date and time,
// the workstation's values, "Servidor" ("SIM" when `conn` was opened on host
// "localhost") and "Status" "Conectado"; a new address gets a row whose registration date
// and time are the connection's. Failures are silent: false, and the row is unchanged.
bool RegistraConexao(db::Connection& conn, const DadosEstacao& dados);
bool RegistraConexao(db::Connection& conn, const std::string& paginaIPExterno);

// Records the disconnection on the row of this address: date and time, the names and
// addresses refreshed, "Status" "Desconectado"; "SO" and "Servidor" stay. No row: nothing
// changes. Failures are silent: false. The forms with the IP-check page ask it off the
// user-interface thread, which keeps processing events meanwhile.
bool RegistraDesconexao(db::Connection& conn, const DadosEstacao& dados);
bool RegistraDesconexao(db::Connection& conn, const std::string& paginaIPExterno);

}  // namespace lib
