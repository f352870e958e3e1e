#pragma once
// A reader of one table of another system's MySQL database on the company's server: the
// named columns, then the rows in the order asked. Each field's kind comes from the
// table's definition on the server: dates and time stamps come out as "yyyymmdd" (a zero
// date as empty text), numbers as the server's plain text, everything else as the text
// stored; NULL as empty text.
//
//   db::Connection ciaf;
//   ciaf.connect(importacao::ParametrosDoBanco(principal, "ciaf"));
//   auto t = importacao::LeMysql(ciaf, "produtos", {"DESCRICAO", "VL_VENDA"}, "DESCRICAO");
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "registry/import/Tabela.h"

namespace importacao {

// The connection to the database `banco` with everything else of the connection
// `principal`: its server (host, port or socket), user and password.
db::ConnectParams ParametrosDoBanco(const db::Connection& principal, const std::string& banco);

// Throws db::Error when the table or one of the columns is missing (naming it) or the
// server refuses the query.
Tabela LeMysql(db::Connection& c, const std::string& tabela, const std::vector<std::string>& campos,
               const std::string& ordem);

}  // namespace importacao
