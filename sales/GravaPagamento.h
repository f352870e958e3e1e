#pragma once
// The payment of one sale: its figures and stored payment lines as the payment entry
// shows them (with the reason a line may no longer change), the change on the last line,
// the instalments of each line worked out before anything is written (so the due-date and
// card dialogs are answered first), and the save.
//
// The save is one transaction under the sale's row lock: the stored lines are read again
// there and must be the ones the screen loaded (a retry or a second workstation never
// posts twice), the free ones go with their postings, every line is posted by its window
// kind (payment line, receivables with their nosso-número drawn under the agreement's
// lock, card receivables, cash-book entry in the open cycle), the fees go into the margin
// and `Pgt` is stored. A failure leaves nothing. What talks to the outside (TEF, slip
// remittance or registration, print) follows the commit.
//
//   auto carga = vendas::CarregaPagamento(c, "NC", "000123");
//   auto plano = vendas::PlanejaPagamento(c, pedido);   // then the dialogs edit plano
//   auto gravado = vendas::GravaPagamento(c, plano, agora);
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace vendas {

// A refusal with its whole message text (the screen shows it as it stands).
class RecusaPagamento : public std::runtime_error {
 public:
  explicit RecusaPagamento(const std::string& texto) : std::runtime_error(texto) {}
};
// A failed step: the standard failure box's action ("inserir o Recebimento") and error.
class FalhaPagamento : public std::runtime_error {
 public:
  FalhaPagamento(std::string acao, const std::string& erro) : std::runtime_error(erro), acao_(std::move(acao)) {}
  const std::string& acao() const { return acao_; }

 private:
  std::string acao_;
};

inline constexpr const char* kVendaNaoLocalizada = "Dados para recebimento não foram localizados.";

// The payment entry's settings, read once when the screen is created.
struct ConfiguracaoPagamento {
  bool permiteNulo = true;       // PermitiRecebimentoNulo other than "NAO"
  bool permiteParcial = false;   // PermitiRecebimentoParcial "SIM"
  bool soContaCredito = false;   // VendaSoTipoPagamentoContaCaixaCredito "SIM"
  std::int64_t tipoFechamentoRapido = 0;  // RecebimentoTipoPgtFechamentoRapido
  bool caixaVenda = false, caixaVendaHistorico = false;              // CaixaLancaAutoVenda[ComHistorico]
  bool caixaFrente = false, caixaFrenteHistorico = false;            // CaixaLancaAutoFrenteCaixa[ComHistorico]
};
ConfiguracaoPagamento LeConfiguracaoPagamento(db::Connection& c);

// A payment type as the entry and the save read it.
struct TipoPagamento {
  std::int64_t controle = 0;
  std::string nome, janela, meioPgtFiscal, pedeDetalha, pedeBandeira, ativo;
  rtl::Decimal taxaCusto;
  int diasPV = 0, diasDV = 0;
  std::int64_t contaCredito = 0, convenioBancario = 0;
  std::string tefProvedor, tefOperacao, tefModalidadeFinan, tefQtdParcelas;
};
// The types the entry offers, by name: the active ones (with a credit account only, when
// `soContaCredito`).
std::vector<TipoPagamento> TiposPagamento(db::Connection& c, bool soContaCredito);
std::optional<TipoPagamento> LeTipoPagamento(db::Connection& c, std::int64_t controle);

// One line of the entry.
struct LinhaPagamento {
  std::int64_t controle = 0;  // the stored line; 0 for a line added on the screen
  std::int64_t tipoPagamento = 0;
  std::string descricao;              // the type's name, 20 characters at most
  std::optional<int> parcela;
  rtl::Decimal valor;   // handed over, change included
  rtl::Decimal troco;   // given back on this line
  std::string bloqueio; // why a stored line may not change; empty when free
  bool pendente = false; // a TEF line whose card payment is not approved yet: not received
};
// The `Tef` of a card line between the save and the approval; "S" once approved.
inline constexpr const char* kTefPendente = "P";
inline constexpr const char* kBloqueioTefPendente = "Recebimento TEF aguardando a aprovação do cartão.";

struct FigurasVenda {
  rtl::Decimal totalVenda, desconto, acrescimo, totalReceber;
};
struct CargaPagamento {
  FigurasVenda venda;
  std::vector<LinhaPagamento> linhas;
};
// Kinds "NC" and "BC" (tvenda). Throws RecusaPagamento(kVendaNaoLocalizada) when the
// sale is not found, db::Error on a failed read.
CargaPagamento CarregaPagamento(db::Connection& c, const std::string& documento, const std::string& numero);

// The lock reasons of a sale's stored lines, by `Controle`, in the screen's order.
std::vector<LinhaPagamento> LinhasGravadas(db::Connection& c, const std::string& documento, const std::string& numero);

rtl::Decimal TotalRecebido(const std::vector<LinhaPagamento>& linhas);
// What is still due, in ten-thousandths (0 or less: covered).
std::int64_t SaldoRestante(const rtl::Decimal& totalReceber, const std::vector<LinhaPagamento>& linhas);
// The change given back stands on the last line only: the others lose theirs.
void DistribuiTroco(std::vector<LinhaPagamento>& linhas, const rtl::Decimal& totalReceber);
// "T" covered, "P" part received, "" (NULL) nothing received.
std::string StatusPagamento(const rtl::Decimal& totalReceber, const rtl::Decimal& recebido);

// --- the save ---------------------------------------------------------------------------
// One instalment of a receivable or a card receivable, as the due-date dialog shows it.
struct Parcela {
  int numero = 0, quantidade = 0;
  rtl::Date data;       // due date (receivable) or expected credit (card)
  rtl::Decimal valor;   // receivable value and total, or card net value
  rtl::Decimal bruto;   // card gross value
  bool cancelada = false;
};
// A line of the save with what it posts.
struct LinhaPlano {
  LinhaPagamento linha;
  TipoPagamento tipo;
  std::vector<Parcela> receber;  // "CONTAS", "BOLETO" with instalments
  std::vector<Parcela> cartao;   // "CARTAO" with instalments
  bool confirmaParcelas = false; // each instalment goes through the due-date dialog
  bool pedeCartao = false;       // the card-detail dialog is asked
  std::string bandeira, numDoc, numAut;  // its answers
  bool lancaCaixa = false;       // a cash-book entry is written
  // A TEF card payment follows the save: the line is stored pending, and its cash-book
  // entry waits for the approval.
  bool tef() const { return tipo.janela == "TEF" && !tipo.tefOperacao.empty(); }
};
// Which screen the payment is taken from (the cash-book rules depend on it).
struct Origem {
  bool venda = false, orcamento = false, frenteCaixa = false;
};
struct PedidoPagamento {
  std::string documento, numero;
  std::vector<LinhaPagamento> carregadas;  // the stored lines as the screen loaded them
  std::vector<LinhaPagamento> linhas;      // the lines as edited
  rtl::Decimal totalReceber;
  ConfiguracaoPagamento cfg;
  Origem origem;
  bool emiteBoletos = false;  // the "Botao Boleto" check of the receivables screen passed
};
struct PlanoPagamento {
  PedidoPagamento pedido;
  std::vector<LinhaPlano> linhas;  // one per edited line, in its order
  std::int64_t cliente = 0, vendedor = 0;
  rtl::Date data;
  std::string historico;           // the cash-book history prefix: plate, vehicle, customer
  bool comHistorico = false;
};
// Reads the sale and the types and works out every free line's instalments by the
// type's schedule: the net of the fee split exactly (the last instalment takes what the
// others leave), due DiasPV days after the sale and DiasDV apart. Writes nothing.
PlanoPagamento PlanejaPagamento(db::Connection& c, const PedidoPagamento& p);

// The cash-book entry of an approved TEF line: account 0 when none is written.
struct CaixaLinhaTEF {
  std::int64_t conta = 0;
  rtl::Date data;
  rtl::Decimal credito;
  std::string historico;  // empty: NULL
};
struct LinhaGravada {
  std::size_t indice = 0;       // in PlanoPagamento::linhas
  std::int64_t controle = 0;    // its new trecebimento row
  std::vector<std::int64_t> boletos;  // receivables that got a nosso-número
  CaixaLinhaTEF caixaTEF;       // a pending TEF line's entry, posted with its approval
};
struct Gravacao {
  std::vector<LinhaGravada> linhas;  // the free lines written
  std::string pgt;                   // as stored
  rtl::Decimal taxa;                 // fee sum put into the margin
  std::vector<std::string> avisos;   // slips not made, and why
};
// The whole save in one transaction (see the top of this file). Throws RecusaPagamento
// (sale gone, lines changed meanwhile, no open cycle for a cash entry) or FalhaPagamento
// (a failed step); nothing is then written.
Gravacao GravaPagamento(db::Connection& c, const PlanoPagamento& plano, const rtl::DateTime& agora);

// The next nosso-número of agreement `convenio`, drawn under its row lock (the caller's
// transaction holds it to the commit): the current one when the agreement has given none
// yet (its first number unused), else one more, as wide as the stored current number.
// Empty when the range is used up. Throws RecusaPagamento when the agreement is gone.
std::string ProximoNossoNumero(db::Connection& c, std::int64_t convenio);

// The slip stage of a payment, run after its commit for each line whose receivables got a
// nosso-número: their slips registered and printed. The slip area fills it at start-up;
// while it is empty the save draws no nosso-número and makes no slips.
struct BoletosDaLinha {
  std::string documento, numero;    // the sale
  std::vector<std::int64_t> receber;  // the receivables (tcontasr) of the line
};
std::function<void(db::Connection&, const BoletosDaLinha&)>& EmissaoBoletosPagamento();

// After the TEF screen: a line that is not an approved, registered TEF transaction goes
// with its postings, and the sale's `Pgt` follows, in one transaction. True when removed.
// The line's hold (TravaLinhaTEF) is given up.
bool ConfereLinhaTEF(db::Connection& c, const std::string& documento, const std::string& numero,
                     std::int64_t recebimento);

// The sale's `Pgt` stored again from its stored lines, pending TEF lines not counted as
// received; inside the caller's transaction, the sale row locked. Answers what it stored.
std::string AtualizaPgt(db::Connection& c, const std::string& documento, const std::string& numero);
// Locks the sale's row to the caller's commit; false when the sale is gone.
bool TravaVenda(db::Connection& c, const std::string& documento, const std::string& numero);
// The approved TEF line's cash-book entry, in the open cycle, inside the caller's
// transaction. Throws RecusaPagamento when the newest cycle is not open.
void LancaCaixaLinhaTEF(db::Connection& c, const std::string& documento, const std::string& numero,
                        std::int64_t recebimento, const CaixaLinhaTEF& l, const rtl::Time& hora);

// A pending TEF line is held by the session that saved it, through a hold of the lock
// table bound to that session (written with the save), from the save to its approval or
// removal: a session that ends (a process killed, a workstation switched off) gives it up
// with the connection, whichever node of a cluster it was on.
void TravaLinhaTEF(db::Connection& c, std::int64_t recebimento);
void LiberaLinhaTEF(db::Connection& c, std::int64_t recebimento);
// The recovery of pending TEF lines whose session is gone: each goes with its postings
// and its sale's `Pgt` follows (the amount is due again; a card transaction left behind
// is undone by the card framework's own recovery, which confirms only a registered one).
// A line held by a live session (this one included) stays. Waits up to `espera` seconds
// for the server to notice a session just ended. Answers the sales resolved ("NC 000123").
std::vector<std::string> ResolveLinhasTEFPendentes(db::Connection& c, int espera = 1);

}  // namespace vendas
