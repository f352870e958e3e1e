#pragma once
// Card receivables (`tcartaor`): the save of the entry page, the deletion, crediting one
// instalment or every listed one (anticipation) with one cash-book credit per credited
// row, the check by hand, the cost rate and the forecast of a card transaction (the rows
// sharing `NumDoc` and `NumAut`). Each write is one transaction; a credit that must be
// booked while the newest cash-desk cycle is closed writes nothing.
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

namespace cartoes {

// How credits reach the cash book ("CaixaLancaAutoContaR", "...ComHistorico", each on
// when "SIM").
using OpcoesCaixa = contas::OpcoesCaixa;
OpcoesCaixa LeOpcoesCaixa(db::Connection& c);
using contas::kCaixaFechado;
using contas::kSumiu;
extern const char* const kJaRecebido;
extern const char* const kDataMaior;
extern const char* const kDataMenor;
extern const char* const kBrutoNaoPositivo;  // a credit of a gross value not above zero

// The cash-book credit of the credited card receivable ("CAR", `numero`), inside the
// caller's transaction, on its payment type's `ContaCredito` for the gross value. False
// when it had to be booked and the newest cycle is not open; true when booked or when
// nothing is to be booked (posting off, no account, an inactive account).
bool LancaCaixaCartaoR(db::Connection& c, const std::string& documento, const std::string& numero,
                       const OpcoesCaixa& caixa, const rtl::Time& hora);

struct CartaoR {
  std::int64_t cliente = 0, vendedor = 0, tipoPagamento = 0;
  rtl::Date data, previsao;
  std::optional<rtl::Date> concretizado;
  std::string numDoc, numAut, numParcela, qtdParcela;
  rtl::Decimal valorBruto, taxaCusto, valorLiquido;
  std::string historico;  // empty: NULL
};
struct Resultado {
  std::int64_t controle = 0;
  std::string numero;
  std::string recusa;  // why nothing was written; empty when written
};
// Inserts (`alterado` 0, the "CAR" number drawn) or updates the sixteen columns of the
// entry page; an alteration first removes the row's cash entries; a credited row is
// booked (refused when its gross value is not above zero). One transaction.
Resultado GravaCartaoR(db::Connection& c, const CartaoR& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                       const rtl::Time& hora);
// Deletes the row with its cash entries, in one transaction. Empty when deleted.
std::string ExcluiCartaoR(db::Connection& c, std::int64_t controle);

// "Recebido": credits the open row on `data` (not after `hoje`, not before its sale date,
// of a gross value above zero) and books it. Answers the refusal; empty when credited.
std::string RecebeCartaoR(db::Connection& c, std::int64_t controle, const rtl::Date& data, const rtl::Date& hoje,
                          const OpcoesCaixa& caixa, const rtl::Time& hora);

// "Antecipação": credits on `data` each row of `controles` still open, of a gross value
// above zero, whose sale date is not after it (none when `data` is after `hoje`), one
// cash entry for each; all or nothing.
struct ResultadoAntecipacao {
  std::vector<std::int64_t> creditados;
  std::string recusa;
};
ResultadoAntecipacao AntecipaCartaoR(db::Connection& c, const std::vector<std::int64_t>& controles,
                                     const rtl::Date& data, const rtl::Date& hoje, const OpcoesCaixa& caixa,
                                     const rtl::Time& hora);

// "Conferido": every row of the selected row's transaction checked by hand ("S").
// Answers the rows changed.
int ConfereCartaoR(db::Connection& c, std::int64_t controle);

// The typed cost rate: a number with the decimal comma ("2,5"), not negative; nothing
// when the text is not one.
std::optional<rtl::Decimal> LeTaxaCusto(const std::string& texto);
// "Altera Taxa": when `taxa` differs from the selected row's rate and is above 0, the
// rate and the net value (gross − rate × gross / 100 of the selected row, to the cent)
// go to every row of its transaction. Answers whether anything changed.
bool AlteraTaxaCartaoR(db::Connection& c, std::int64_t controle, rtl::Decimal taxa);

// "Alt. Previsão": the open instalments of the selected row's transaction in key order,
// the first left out when an acquirer statement reconciled it ("A").
struct Parcela {
  std::int64_t controle = 0;
  rtl::Date data, previsao;
  std::string numParcela, qtdParcela;
};
std::vector<Parcela> ParcelasPrevisao(db::Connection& c, std::int64_t controle);
// Writes the forecast of one instalment when it lies after its sale date; answers
// whether it was written.
bool AlteraPrevisaoCartaoR(db::Connection& c, const Parcela& p, const rtl::Date& previsao);

}  // namespace cartoes
