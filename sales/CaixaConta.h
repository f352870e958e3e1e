#pragma once
// The cash accounts (`tcaixaconta`): the save with its checks, key and branch queue in one
// transaction, the in-use check and delete, and the account's latest cash-book entries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/UsoCadastro.h"

namespace db {
class Connection;
class Result;
}  // namespace db

namespace vendas {

struct ContaCaixa {
  std::string controle;  // as typed on insert; empty lets the range or the server choose
  std::string nome;
  std::string tipo;      // "C", "D" or empty (not chosen)
  std::string geraVale;  // "S" or "N"
  bool ativo = true;
  rtl::Date data;        // the day of an insert; an alteration keeps the stored one
};

extern const char* const kContaCaixaEmUso;

bool NomeContaCaixaExiste(db::Connection& c, const std::string& nome);
// Inserts (`controle` 0) or alters the account. Under the table's save lock and in one
// transaction: the checks (empty name, a name taken on insert, no type, a typed key that
// is no key or is taken), the key drawn from the table's range, the row, the range moved
// up to a typed key and the branch queue. Answers the key, or nothing with `recusa` set.
// `tarefas` are the workers to start after the commit. A statement failure throws.
std::optional<std::int64_t> GravaContaCaixa(db::Connection& c, const ContaCaixa& k, std::int64_t controle,
                                            std::optional<RecusaCadastro>& recusa, std::vector<std::string>& tarefas);
// A cash-book entry or a payment type (its credit or its debit account) names the account.
bool ContaCaixaEmUso(db::Connection& c, std::int64_t controle);
// In one transaction: refused with kContaCaixaEmUso (acesso::RegistroEmUso) when the account
// is in use, else deleted and queued for the branches. Answers the workers to start.
std::vector<std::string> ExcluiContaCaixa(db::Connection& c, std::int64_t controle);
// The 50 latest cash-book entries on the account: Origem ("CAIXA"), NomeConta, Documento,
// Numero, Data, Credito, Debito, DocOrigem, NumOrigem, Historico.
db::Result UsoContaCaixa(db::Connection& c, std::int64_t controle);

// A key typed on an insert: digits only and within the key column's range.
bool ControleDigitadoValido(const std::string& controle);

}  // namespace vendas
