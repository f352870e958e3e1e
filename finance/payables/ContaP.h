#pragma once
// Payable instalments: the entry arithmetic of the edit page, the save, the settlement of
// one or of every listed payable with its cash-book debit, the write-off and its undo, and
// the discount and interest rates. Each write is one transaction; a settlement that must
// be booked in the cash book while the newest cash-desk cycle is closed writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "finance/contas/LancamentoConta.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace pagar {

// The edit page's arithmetic, which the receivables share.
using contas::JurosDoPercentual;
using contas::kJurosSemBase;
using contas::PercentualDosJuros;
using contas::TotalContaP;

// How settlements reach the cash book ("CaixaLancaAutoContaP", "...ComHistorico").
using OpcoesCaixa = contas::OpcoesCaixa;
OpcoesCaixa LeOpcoesCaixa(db::Connection& c);

struct ContaP : contas::Parcela {
  std::int64_t fornecedor = 0;
};
struct Resultado {
  std::int64_t controle = 0;
  std::string numero;
  std::string recusa;  // why nothing was written; empty when written
  std::string campo;   // the field the refusal points to
};
using contas::kCaixaFechado;

// The save of the edit page: for an alteration the payable's cash entries go and the row
// is updated (a row gone meanwhile refuses); an insert draws the "CP" number; a settled
// payable is booked again. One transaction.
Resultado GravaContaP(db::Connection& c, const ContaP& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                      const rtl::Time& hora);

// The origin document of a payable ("COM" a purchase, "CPT" a complementary note) exists,
// and its total covers the payables already on it (except `alterado`) plus `valor`.
// Answers the refusal and the field it points to; nothing when the check passes.
using contas::RecusaOrigem;
std::optional<RecusaOrigem> VerificaOrigemContaP(db::Connection& c, const std::string& doc, const std::string& num,
                                                 rtl::Decimal valor, std::int64_t alterado);

// The cash-book debit of a settled payable (inside the caller's transaction) on its
// payment type's debit account. Answers false when it had to be booked and the newest
// cycle is not open; true when booked or when nothing is to be booked (posting off, no
// account, an inactive account).
bool LancaCaixaContaP(db::Connection& c, const std::string& numero, const OpcoesCaixa& caixa, const rtl::Time& hora);

// Settles one payable on `data` with the amount paid (the difference to `Valor` is its
// interest) and books it. The amount is above zero (less than the value is a settlement
// with a negative interest). Answers the refusal; empty when settled.
std::string QuitaContaP(db::Connection& c, std::int64_t controle, const rtl::Date& data, rtl::Decimal pago,
                        const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora);

// Settles on `data` every payable of `controles` still open whose issue date is not after
// it (none when `data` is after today), each booked; all or nothing.
struct ResultadoQuitaTudo {
  std::vector<std::int64_t> quitados;
  std::string recusa;
};
ResultadoQuitaTudo QuitaTudoContaP(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data,
                                   const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora);

// The write-off on `data` with its reason noted; nothing happens for a date before the
// issue. Answers the refusal; empty when done or when nothing was to be done.
std::string BaixaContaP(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data);
std::string DesfazBaixaContaP(db::Connection& c, std::int64_t controle);

// A discount (`juros` false) on the value, or an interest rate on the value less the
// credit as the edit page computes it; refused on a settled or written-off payable, whose
// paid amount and cash entry it would contradict.
std::string AplicaTaxaContaP(db::Connection& c, std::int64_t controle, bool juros, rtl::Decimal taxa);

// Deletes a payable with what hangs on it: the supplier credits it used are open again and
// its cash entries go. One transaction.
void ExcluiContaP(db::Connection& c, std::int64_t controle);

}  // namespace pagar
