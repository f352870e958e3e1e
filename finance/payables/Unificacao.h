#pragma once
// Unification of payables: a supplier's listed open payables, less its open credits of the
// period, become one or more new payables ("CPU", `Unificado` "R"); the sources are hidden
// ("U") and a `tcontaspunificada` row keeps the sources, the results and the credits, so
// the undo restores exactly what was there. Each is one transaction that locks its rows
// and checks them again, so two workstations unifying overlapping lists cannot both run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace pagar {

// What the listed payables give the dialog, or why they cannot be unified.
struct PreparoUnificacao {
  std::string recusa;
  std::int64_t fornecedor = 0;
  std::string unificada;  // source numbers joined by ","
  rtl::Decimal valor;     // sum of their totals
  std::string creditos;   // open credit numbers of the supplier in the period, joined by ","
  rtl::Decimal credito;   // their sum
};
// `condicaoCredito` is the period condition on tcreditor (" AND Emissao >= :pEmissao" …)
// with its bound values.
PreparoUnificacao PreparaUnificacao(db::Connection& c, const std::vector<std::int64_t>& listados,
                                    const std::string& condicaoCredito, const db::Params& paramsCredito);

// The dialog's total: value − discount − credit + addition.
rtl::Decimal TotalUnificacao(rtl::Decimal valor, rtl::Decimal desconto, rtl::Decimal credito, rtl::Decimal acrescimo);

struct ParcelaUnificacao {
  rtl::Date vencimento;
  rtl::Decimal valor;
};
// n instalments adding up to `total` exactly (the remainder on the last), due the date
// plus `diasPV`, then every `diasDV` days.
std::vector<ParcelaUnificacao> ParcelasUnificacao(rtl::Decimal total, int n, const rtl::Date& data, int diasPV,
                                                  int diasDV);

struct Unificacao {
  std::int64_t fornecedor = 0;
  std::string unificada, creditos;
  std::int64_t tipoPagamento = 0;
  rtl::Date data;
  std::vector<ParcelaUnificacao> parcelas;
  std::string historico;  // the note every result carries
};
struct ResultadoUnificacao {
  std::string recusa;
  std::string resultante;  // the results' origin numbers joined by ","
};
ResultadoUnificacao Unifica(db::Connection& c, const Unificacao& u);

// Undoes the unification that wrote the selected result payable: the sources reopen, the
// credits it settled are open again with their former history, its results and its log
// row go. Refused while one of its results is settled or written off.
std::string DesfazUnificacao(db::Connection& c, std::int64_t controle);

}  // namespace pagar
