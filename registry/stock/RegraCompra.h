#pragma once
// Purchase price rules: one product's profit margin (and optional split percentage) for a
// bracket of unit purchase cost, ends included. The bracket test of a typed end, the
// save's checks, the save and the delete with their branch queue (one transaction each),
// and the mass creation that gives every product of a group, or of every group, the same
// set of rules in one transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace estoque {

// A refused check: its message and the field to focus.
struct Recusa {
  std::string campo, mensagem;
};

// The edit page's texts ("1.234,56" or "1234,5"); an empty split is no split.
struct TextoRegra {
  std::string produto, custoInicial, custoFinal, lucro, desmembra;
};

// The value field rewritten on leaving it: two decimals and no thousands separators
// ("1234,5" gives "1234,50"); `minimo0` for the cost fields (0 is rewritten), otherwise
// only values above zero. Anything else stays as typed.
std::string FormataValor(const std::string& texto, bool minimo0);

// True when `valor` lies inside another rule of `produto` (ends included): while
// inserting any rule counts; while altering, the first rule found that is not `regra`.
bool ValorEmOutraRegra(db::Connection& c, std::int64_t produto, rtl::Decimal valor, bool inserindo, std::int64_t regra);

// The save's checks in order: code, lower end, upper end, lower >= upper, margin; then
// the product exists and neither end lies inside another rule of the product.
std::optional<Recusa> ChecaRegra(db::Connection& c, const TextoRegra& t, bool inserindo, std::int64_t regra);

// Inserts (answering the new key) or updates `regra`, and queues it for the branches,
// in one transaction under the registry's save lock with ChecaRegra again (a refusal
// throws its message; a value its column cannot hold throws acesso::CampoAlemDaColuna
// naming the field, before anything is written); answers the branch workers to start
// after the commit through `tarefas`. Throws on failure (nothing is written then).
std::int64_t GravaRegra(db::Connection& c, const TextoRegra& t, bool inserindo, std::int64_t regra,
                        std::vector<std::string>* tarefas);
// Deletes the rule and queues its deletion in one transaction; a failed delete queues
// nothing. Throws on failure.
void ExcluiRegra(db::Connection& c, std::int64_t regra, std::vector<std::string>* tarefas);

// Mass creation.
struct LinhaRegra {
  rtl::Decimal custoInicial, custoFinal, lucro;
  std::optional<rtl::Decimal> desmembra;  // none, or 0: no split
};
// The checks of "&Grava Item" against the lines already entered.
std::optional<Recusa> ChecaLinha(const std::vector<LinhaRegra>& linhas, const TextoRegra& t);
LinhaRegra LinhaDoTexto(const TextoRegra& t);
// Every product of `grupo` (every product with a group when `grupo` is empty) ends with
// exactly `linhas` as its rules (existing keys reused, surplus deleted, missing inserted),
// with the branch queue, all in one transaction: a failure keeps the old rules. Answers
// the number of products (0: nothing was changed). Throws on failure.
int AplicaRegrasGrupo(db::Connection& c, std::optional<int> grupo, std::vector<LinhaRegra> linhas,
                      std::vector<std::string>* tarefas);

}  // namespace estoque
