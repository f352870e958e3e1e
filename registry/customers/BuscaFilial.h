#pragma once
// The phone search in every active branch's database: one worker per branch, each with
// its own connection, a connection time-out and a statement time-out; the branches'
// connection data are read from tfilial at each search. The screen keeps repainting
// while it waits.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace clientes {

struct Filial {
  std::string controle, nome;
  db::ConnectParams conexao;  // the password opened
  std::string erro;            // why the branch cannot be reached (its password does not open)
};

// The active branches in key order; the company's own row (its CNPJ) is reached through
// `propria`, the program's own connection.
std::vector<Filial> FiliaisAtivas(db::Connection& c, const db::ConnectParams& propria, const std::string& cnpjEmpresa);

// "" when no branch has a customer with `numero` (digits) in a phone or mobile column,
// "S" when one is active, "D" when it is inactive; when branches disagree the last answer
// to arrive wins. A branch that fails reports "Filial: <code> Erro: <text>" to `erro` (on
// the calling thread) and the search goes on. Each branch is given at most `segundos` to
// connect and to answer.
std::string VerificaSeClienteJaCadastradoFilial(db::Connection& c, const db::ConnectParams& propria,
                                                const std::string& cnpjEmpresa, const std::string& numero,
                                                const std::function<void(const std::string&)>& erro,
                                                unsigned segundos = 5);

}  // namespace clientes
