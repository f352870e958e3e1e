#pragma once
// A reader of Firebird databases (".fdb") through the Firebird client library: one query's
// columns and rows, in the query's order. Texts come out as UTF-8 (the server converts
// them from the database's character set); dates and time stamps as "yyyymmdd"; integer,
// exact numeric and floating columns as plain numbers with a decimal point; text blobs
// as their text; NULL as empty text.
#include <filesystem>
#include <string>

#include "registry/import/Tabela.h"

namespace importacao {

// The database file on the Firebird server of the workstation itself and the account
// the server knows.
struct ConexaoFirebird {
  std::string servidor = "localhost";
  int porta = 3050;
  std::filesystem::path arquivo;
  std::string usuario;
  std::string senha;
};

// Throws std::runtime_error with the server's message (never the password) when the
// database cannot be opened or the query fails.
Tabela LeFirebird(const ConexaoFirebird& conexao, const std::string& sql);

}  // namespace importacao
