#pragma once
// What the payables, the receivables and the card receivables do alike with an
// instalment row: the cash-book settings, the number a save writes (the edited row's own,
// its cash-book entries undone first, or the next of its sequence), the cash-book entry of
// a settlement and the refusals they share. Each runs inside the caller's transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace contas {

extern const char* const kCaixaFechado;  // the newest cash-desk cycle is closed
extern const char* const kSumiu;         // the edited row is gone

// What a payable and a receivable hold alike.
struct Parcela {
  std::string docOrigem, numOrigem;
  rtl::Date emissao, vencimento;
  std::optional<rtl::Date> quitacao;
  std::int64_t tipoConta = 0;
  std::string numParcela = "01", qtdParcela = "01";
  rtl::Decimal valor, credito, juros, valorJuros, total;
  std::string historico;
};

// The entry page's arithmetic. The amount due: value less the credit plus the interest
// amount.
rtl::Decimal TotalContaP(rtl::Decimal valor, rtl::Decimal credito, rtl::Decimal valorJuros);
// A rate of interest over the value less the credit, as its amount.
rtl::Decimal JurosDoPercentual(rtl::Decimal percentual, rtl::Decimal valor, rtl::Decimal credito);
// An interest amount as its rate over the value less the credit; nothing when the value
// equals the credit (there is nothing to take a rate of).
std::optional<rtl::Decimal> PercentualDosJuros(rtl::Decimal valorJuros, rtl::Decimal valor, rtl::Decimal credito);
extern const char* const kJurosSemBase;

// How settlements reach the cash book: the setting `chave` ("CaixaLancaAutoContaP",
// "CaixaLancaAutoContaR") and `chave` + "ComHistorico", each on when "SIM".
struct OpcoesCaixa {
  bool lanca = true;
  bool comHistorico = true;
};
OpcoesCaixa LeOpcoesCaixa(db::Connection& c, const std::string& chave);

// The number a save of document `documento` ("CP", "CR", "CAR") writes. An edit of row
// `alterado` takes the number `trava` answers as it locks the row (nothing when the row is
// gone), after undoing the row's cash-book entries; a new row (`alterado` 0) takes
// `proximo()`, and a sequence that gives nothing throws db::Error(`semNumeracao`).
// `recusa` holds kSumiu or kCaixaFechado when nothing may be written.
struct NumeroGravacao {
  std::string numero, recusa;
};
NumeroGravacao NumeroParaGravar(db::Connection& c, const std::string& documento, std::int64_t alterado,
                                const std::function<std::optional<std::string>(std::int64_t)>& trava,
                                const std::function<std::string()>& proximo, const std::string& semNumeracao);

// The cash-book entry of a settled instalment of `documento` `numero`, on the account of
// column `colunaConta` of `linha` (its "Ativo" the account's): none when the account is
// missing, not above zero or inactive. `credito` books the amount as a credit, else as a
// debit; an empty `historico` leaves the entry's history NULL. False when the entry is due
// and the newest cycle is not open.
struct EntradaCaixa {
  std::string documento, numero;
  rtl::Date data;
  rtl::Decimal valor;
  bool credito = true;
  std::string historico;
};
bool LancaCaixaDaLinha(db::Connection& c, const db::Row& linha, const char* colunaConta, const EntradaCaixa& e,
                       const rtl::Time& hora);

// NULL for an empty text, and for a key not above zero.
db::Param TextoOuNulo(const std::string& s);
db::Param ChaveOuNula(std::int64_t k);

// The check of an instalment's origin document: a kind and a six-digit number are given,
// the document is in `tabelaOrigem` (none: a kind the family does not take), and its
// total covers the instalments of `tabelaContas` already on it (except `alterado`) plus
// this one's value, as `cabe(lancado, total)` judges (each family rounds its own way).
// `valorTexto` is the value as the refusal shows it. The refusal and the field it points
// to; nothing when the check passes.
struct RecusaOrigem {
  std::string mensagem, campo;
};
std::optional<RecusaOrigem> VerificaOrigem(db::Connection& c, const char* tabelaContas, const char* tabelaOrigem,
                                           const std::string& doc, const std::string& num, std::int64_t alterado,
                                           const std::function<bool(rtl::Decimal lancado, rtl::Decimal total)>& cabe,
                                           const std::string& valorTexto);

}  // namespace contas
