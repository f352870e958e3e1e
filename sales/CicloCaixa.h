#pragma once
// The cash-desk cycle: its opening with the float carried over from the last closing's
// bleed, its per-account totals, and its closing with the bleed entry, the gates that keep
// a cycle open and the stored totals. The current cycle is always the newest row of
// `tcaixaabertfecham`, read from the database, never a workstation's memory. Opening and
// closing each run under the cycle table's save lock in one transaction: two
// workstations never open two cycles nor close one twice, and a closing cut short leaves
// no bleed, status or totals behind.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "screens/Listagem.h"

namespace db {
class Connection;
}

namespace vendas {

struct Ciclo {
  std::int64_t controle = 0;
  std::string status;  // "Aberto", "Fechado"
  std::int64_t usuarioAbertura = 0;
  rtl::DateTime abertura;
  rtl::DateTime fechamento;
};
// The newest cycle, nothing when there is none.
std::optional<Ciclo> CicloAtual(db::Connection& c);
// "Aberto" or "Fechado" from the newest cycle; empty when there is none.
std::string StatusDoCaixa(db::Connection& c);

// The daily-cycle rule is on: "AberturaFechamentoCaixaObrCicloDiario" is "SIM" and the
// tolerance hour "DefiniHorarioToleranciaFechamentoCaixa" has two digits that make a time.
bool CicloDiario(db::Connection& c);

// --- opening --------------------------------------------------------------------------
struct PropostaAbertura {
  rtl::Decimal fundo;              // the float proposed (0 when none)
  bool reaproveitado = false;      // carried from the last bleed: float and note fixed
  std::string obs;                 // the note proposed
  std::int64_t contaSuprimento = 0;  // the float's account, 0 when the setting names none
  std::string nomeContaSuprimento;
  // The stamp fixed at today 00:00:00 (daily cycle after a cycle closed before today);
  // otherwise the screen's live clock.
  std::optional<rtl::DateTime> carimboFixo;
};
PropostaAbertura PropoeAbertura(db::Connection& c, const rtl::Date& hoje);

struct Abertura {
  std::int64_t usuario = 0;
  rtl::DateTime quando;
  std::string obs;
  rtl::Decimal fundo;
};
struct ResultadoAbertura {
  std::int64_t ciclo = 0;    // the new cycle, 0 when refused
  bool suprimento = false;   // the float entry was written
  std::string recusa;        // why nothing was written
};
// Opens a cycle only when the newest one is closed (or there is none); with the daily
// rule, today's entries move into it; a positive float is booked on the float account.
ResultadoAbertura AbreCaixa(db::Connection& c, const Abertura& a);

// --- totals and closing ---------------------------------------------------------------
struct TotalConta {
  std::int64_t conta = 0;
  std::string nome;
  rtl::Decimal credito, debito;
};
struct TotaisCaixa {
  std::vector<TotalConta> contas;  // by account name
  rtl::Decimal credito, debito;    // over every account
  rtl::Decimal creditoDinheiro, debitoDinheiro;  // over the cash-money accounts
  rtl::Decimal saldoDinheiro() const { return creditoDinheiro - debitoDinheiro; }
  rtl::Decimal diferenca() const { return credito - debito; }
};
// The entries of the cycle (`tcaixa.CaixaAbertFecham`), summed per account; the
// cash-money figures over the accounts listed in "DefiniContaCaixaMovIntegralDinheiro".
TotaisCaixa TotaisDoCiclo(db::Connection& c, std::int64_t ciclo);

// The closing row's stamp: yesterday 23:59:59 under the daily rule when the cycle was
// opened before today; otherwise `agora`.
rtl::DateTime CarimboFechamento(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora);
// The daily rule binds this open cycle: "AberturaFechamentoCaixaObrCicloDiario" is "SIM",
// the cycle was opened before today, and the role has no full access (or the rule binds
// full access too, "AberturaFechamentoCaixaObrCicloDiarioAdm").
bool FechamentoDiarioExigido(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora, int papel);
// Leaving the closing screen with the cycle still open ends the program (by its normal
// shutdown) under the daily rule, once past the tolerance hour.
bool EncerraAoSairSemFechar(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora, int papel);

// The accounts a closing may bleed to, by name: the active ones "DefiniContaCaixaSangriaDinheiro"
// lists, or every active debit account when it names none (a new database holds "0").
std::vector<std::pair<std::int64_t, std::string>> ContasSangria(db::Connection& c);

struct Fechamento {
  std::int64_t ciclo = 0;        // the cycle the screen shows
  std::int64_t usuario = 0;
  rtl::DateTime quando;          // the closing row's stamp
  std::string obs;
  std::int64_t contaSangria = 0;  // 0: none chosen
};
struct ResultadoFechamento {
  bool fechado = false;
  std::string recusa;             // the refusal's text; empty when closed
  std::string campo;              // the field the refusal points to
  std::string docSemPagamento;    // "NC" or "BC": a sale of the cycle without its payment
  std::string numSemPagamento;
  bool sangria = false;           // the bleed entry was written
  rtl::Decimal valorSangria;
  TotaisCaixa totais;                  // as stored
};
// Closes the cycle: refused unless it is still the newest and "Aberto" (locked until the
// end), then the gates of the settings, then the bleed of the cash-money balance, the
// cycle closed and its totals stored, all in one transaction.
ResultadoFechamento FechaCaixa(db::Connection& c, const Fechamento& f);
// The lowest number of the sales (`tbalc`'s counter sales when `balcao`) stamped from
// `inicio` to `fim` whose payment was not informed; empty when there is none.
std::string VendaSemPagamento(db::Connection& c, bool balcao, const rtl::DateTime& inicio, const rtl::DateTime& fim);

// The closing report of cycle `ciclo` ("TF_RCaixaFechamento"): its totals per account by
// `CaixaAbertFecham`, the totals, the cash-money totals, the opening and closing (date,
// time, user) and the note. Nothing when the cycle does not exist. The closing prints it
// and the cash book reprints it.
std::optional<acesso::Listagem> RelatorioFechamento(db::Connection& c, std::int64_t ciclo);

// --- entries of other writers ---------------------------------------------------------
// The newest cycle for a writer of cash-book entries inside its own transaction: the row
// is share-locked to the caller's commit, so a closing under way is waited for (and then
// seen closed) and a closing waits for the entries being written. Nothing when there is
// no cycle.
std::optional<Ciclo> CicloAtualParaLancamento(db::Connection& c);

}  // namespace vendas
