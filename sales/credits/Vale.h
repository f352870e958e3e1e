#pragma once
// Employee vouchers ("VL", tvale): the save with its cash-book debit, the deletion that
// frees the number, the origin check, the settlement copied into the origin mix-up, and
// the split of one open voucher into instalments for its employee or into parts for
// several employees. Every write is one transaction: the voucher, its cash entry, its
// number and its mix-up go together or not at all.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "sales/credits/CreditoR.h"

namespace db {
class Connection;
}

namespace creditos {

struct Vale {
  std::int64_t funcionario = 0;
  rtl::Date emissao, vencimento;
  std::optional<rtl::Date> quitacao;
  std::string docOrigem, numOrigem;  // empty is NULL
  std::int64_t contaDebito = 0;      // 0 is NULL
  std::string descricao, numParcela, qtdParcela;
  std::string totalDigitado;
  std::string historico;  // empty is NULL
};

struct OpcoesVale {
  bool lancaCaixa = true;         // CaixaLancaAutoValeR
  bool comHistorico = true;       // CaixaLancaAutoValeRComHistorico
  bool origemObrigatoria = false; // ValeReceberObrigatorioOrigem
  rtl::Time hora;                 // the cash entry's time
};

// The cash desk's refusal when no cycle is open.
extern const char* const kCicloFechado;

struct ResultadoVale {
  std::optional<Recusa> recusa;  // nothing written
  std::string numero;            // the voucher's number
  std::string numOrigem;         // the origin number written (a "VLA" one drawn)
};

// The checks of the edit page in order, then the insert (controle 0) or the update (in the
// caller's transaction when one is open on the connection), the
// voucher's cash entries replaced by one debit of its account (when posting is on and
// the account is active) in the open cycle, and the settlement copied into an "INV" or
// "INV-E" origin. No open cycle refuses the save with kCicloFechado; an entry in a closed
// cycle is kept as it is when amount and account stay, and refuses the alteration
// otherwise.
ResultadoVale GravaVale(db::Connection& c, const Vale& v, std::int64_t controle, const OpcoesVale& o);

// Deletes the voucher with its cash entries (not when one lies in a closed cycle) and
// keeps its number in tnumero for reuse. Answers the refusal, empty when deleted.
std::string ExcluiVale(db::Connection& c, std::int64_t controle);

// The origin document exists: "BC" tbalc, "NC" tvenda, "CPT" tcompl, "ORC" torc, "INV"
// tinversao, "INV-E" tinv, "CX" tcaixa, by number.
std::optional<Recusa> VerificaOrigemVale(db::Connection& c, const std::string& doc, const std::string& num);

// Writes the settlement (or NULL) into the "INV" / "INV-E" mix-up numbered `num`.
void QuitaInversaoVale(db::Connection& c, const std::string& doc, const std::string& num,
                       const std::optional<rtl::Date>& data);

// Splits the open voucher `controle`: `funcionarios` empty gives N instalments for its
// employee, due at the end of the months after `hoje` (the first keeps its due date);
// otherwise one part per employee, due on its date. The amount is split to the cent, the
// remainder on the last part. Answers the refusal (nothing written) or empty text;
// `ultimo` gets the last number inserted.
std::string DivideVale(db::Connection& c, std::int64_t controle, int n, const std::vector<std::int64_t>& funcionarios,
                       const rtl::Date& hoje, std::string* ultimo = nullptr);

}  // namespace creditos
