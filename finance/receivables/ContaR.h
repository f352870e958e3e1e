#pragma once
// Receivable instalments (`tcontasr`): the save of the edit page with its origin checks,
// the settlement of one or of every listed receivable with its cash-book credit, the
// monthly contract advance, the write-off and its undo, the interest rate and the date
// changes. Each operation is one transaction that reads the row under lock and refuses
// while another workstation holds its edit lock; a settlement to be booked while the
// newest cash-desk cycle is closed writes nothing. The bank instruction a settlement or
// write-off asks for is handed to `InstrucaoBanco` after the commit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finance/contas/LancamentoConta.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace receber {

// The settings "CaixaLancaAutoContaR" and "CaixaLancaAutoContaRComHistorico".
using OpcoesCaixa = contas::OpcoesCaixa;
OpcoesCaixa LeOpcoesCaixa(db::Connection& c);

// An amount cut (not rounded) to two decimals.
rtl::Decimal Corta2(rtl::Decimal v);

// The notes with a reason appended after its label ("Motivo da Quitação", ...): nothing
// (NULL) when both are empty.
std::optional<std::string> HistoricoComMotivo(const std::string& historico, const std::string& rotulo,
                                              const std::string& motivo);

// The next billing date of a monthly contract: day 5 of the month after `proxima`.
rtl::Date ProximaRecorrencia(const rtl::Date& proxima);

// The write-off ("Baixar") or the registration again ("Registrar") of a receivable's bank
// slip, asked after the commit of the operation that needs it, by the receivable's key.
enum class Instrucao { Baixar, Registrar };
using InstrucaoBanco = std::function<void(std::int64_t controle, Instrucao)>;

using contas::kCaixaFechado;
using contas::kSumiu;

struct ContaR : contas::Parcela {  // a tipoConta of 0 is NULL
  std::int64_t cliente = 0;
  std::int64_t convenioBancario = 0;  // 0: NULL
};
struct Resultado {
  std::int64_t controle = 0;
  std::string numero;
  std::string recusa;  // why nothing was written; empty when written
};

// The save: an insert draws the "CR" number; an alteration (`alterado`) drops the
// receivable's cash entries and updates every column but customer and number; a settled
// receivable is booked. One transaction.
Resultado GravaContaR(db::Connection& c, const ContaR& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                      const rtl::Time& hora);

// The origin check of the save: the origin kind and a six-digit number are given, the
// document exists ("NC" tvenda, "BC" tbalc, "CPT" tcompl, "ORC" torc), and its total cut
// to cents covers the receivables already on it (except `alterado`) plus `valor`.
using contas::RecusaOrigem;
std::optional<RecusaOrigem> VerificaOrigemContaR(db::Connection& c, const std::string& doc, const std::string& num,
                                                 rtl::Decimal valor, std::int64_t alterado, const std::string& valorTexto);

// The cash-book credit of a settled receivable on its payment type's credit account,
// inside the caller's transaction. False when it had to be booked and the newest cycle
// is not open; true when booked or nothing is to be booked.
bool LancaCaixaContaR(db::Connection& c, const std::string& numero, const OpcoesCaixa& caixa, const rtl::Time& hora);

// A monthly contract moves to its next billing date (inside the caller's transaction).
struct Avanco {
  bool encontrado = false, mensal = false;
  rtl::Decimal valor;
};
Avanco AvancaContrato(db::Connection& c, std::int64_t contrato);

// Settles one receivable on `data` with the amount received (its difference to `Valor`
// is the interest), books it and advances its monthly contract. Answers the refusal;
// empty when settled.
std::string QuitaContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data,
                        rtl::Decimal recebido, const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora,
                        const InstrucaoBanco& instrucao = {});

// Settles on `data` every listed receivable still open whose launch date is not after
// it (none when `data` is after today), each booked once; all or nothing.
struct ResultadoQuitaTudo {
  std::vector<std::int64_t> quitados;
  std::string recusa;
};
ResultadoQuitaTudo QuitaTudoContaR(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data,
                                   const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora);

// Write-off on `data` with its reason (nothing for a date before the launch) and its undo.
std::string BaixaContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data,
                        const InstrucaoBanco& instrucao = {});
std::string DesfazBaixaContaR(db::Connection& c, std::int64_t controle, const InstrucaoBanco& instrucao = {});

// The interest rate on the value less the credit, as the entry page computes it (one
// receivable gives one total on the list and on the page): refused on a settled
// receivable, whose amount received and cash entry it would contradict. The same rate
// changes nothing.
std::string AplicaJurosContaR(db::Connection& c, std::int64_t controle, rtl::Decimal taxa);

// The due date of one receivable (nothing for a date before the launch), of every listed
// open one whose launch is not after it, and the launch date with its reason (nothing for
// a date after the due date).
std::string AlteraVencimentoContaR(db::Connection& c, std::int64_t controle, const rtl::Date& data);
std::string AlteraVencimentoTudoContaR(db::Connection& c, const std::vector<std::int64_t>& controles,
                                       const rtl::Date& data, int* alterados = nullptr);
std::string AlteraDataContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data);

// Deletes the receivable with its cash entries. One transaction.
std::string ExcluiContaR(db::Connection& c, std::int64_t controle);

}  // namespace receber
