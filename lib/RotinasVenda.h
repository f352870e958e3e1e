#pragma once
// The routines the sale, quote, counter-sale, payment, cash-desk and report screens call to
// keep a sale's dependent rows consistent: the rows a payment line created (cash book,
// receivables, card receivables), a supplier credit's settlement, the payment-type fee and
// the margin it lowers, the labour and total-warranty summaries, the scrap casings the
// customer did not leave, unpaid sales, period figures and the cash-desk cycle.
//
// A sale is its kind and number: "NC" (tvenda/titemvenda) or "BC" (tbalc/titembalc).
// Money is passed and computed as exact decimals (the server's DECIMAL arithmetic; amounts
// as plain text "12.50"). A failing statement shows the standard failure box with the
// routine's action and returns; the caller's sequence goes on.
//
//   lib::ZeraTaxaTipoVenda(c, "NC", "000123");
//   lib::AdicionaTaxaTipoVenda(c, "NC", "000123", "3.50");
//   lib::AssociaVendaMaoObra(c, "NC", "000123");
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace lib {

// Single statements (a failure shows its box; the two with a result answer false). With
// `lancaFalha` a failure reaches the caller instead, as its exception, so a caller's
// transaction can roll back (the payment save).
void ExcluiLancamentoCaixa(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem);
void ExcluiLancamentoCaixaRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                      std::int64_t recebimento, bool lancaFalha = false);
bool ExcluiRecebimentoControle(db::Connection& c, std::int64_t controle, bool lancaFalha = false);
void ExcluiContaReceberRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                   std::int64_t recebimento, bool lancaFalha = false);
void ExcluiCartaoReceberRecebimento(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem,
                                    std::int64_t recebimento, bool lancaFalha = false);
void ExcluiLancamentoAmareloVermelho(db::Connection& c, const std::string& documento, const std::string& numero);
void ExcluiLancamentoNFePedido(db::Connection& c, const std::string& documento, const std::string& numero);
bool RecebimentoAtualizaBandeira(db::Connection& c, std::int64_t controle, const std::string& bandeira,
                                 bool lancaFalha = false);
// The marker a supplier credit's history takes when the credit is used on payable
// `documento` `numero`: "[Quitado via utilização documento CP 000012]".
std::string MarcaCreditoUtilizado(const std::string& documento, const std::string& numero);
// Every supplier credit whose history holds that whole marker loses its settlement: the
// credits of payable 12 stay settled when those of payable 123 are reopened.
void DesfazQuitacaoCreditoFornecedor(db::Connection& c, const std::string& documento, const std::string& numero,
                                     bool lancaFalha = false);

// The payment-type fee: removed (margin back to total - cost - commission - extra) and
// added (the header's fee cumulative, the margin lowered by the new fee, the fee spread
// evenly over the items with a total above zero). `taxa` is a plain decimal text.
// `lancaFalha` as for the single statements above.
void ZeraTaxaTipoVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                       bool lancaFalha = false);
void AdicionaTaxaTipoVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                           const std::string& taxa, bool lancaFalha = false);

// The balance of a sale's items against one product group: T the total of the group's
// items, D the discounts given on the other items, C the items of the technical services
// group (`grupoTecnico`, 56 by default). Amounts as plain decimal text.
struct SaldoGrupo {
  bool temItens = false;
  std::string total = "0", descontos = "0";
  std::int64_t tecnicos = 0;
  bool qualifica = false;  // T > 0 and (C >= the count rule or T - D >= the balance rule)
  std::string tipo;        // "P" T > D, "Z" equal, "N" T < D
  rtl::Date data;          // the date of the last item
};
SaldoGrupo CalculaSaldoGrupo(db::Connection& c, const std::string& documento, const std::string& numero,
                             const std::string& grupo, std::int64_t regraQtd = 2, const std::string& regraSaldo = "400",
                             std::int64_t grupoTecnico = 56);

// Rebuild the sale's row of tvendamaoobra (group ProdutoGrupoServicoMaoObra), respectively
// tvendagartotal (ProdutoGrupoGarantiaTotal): the old row goes, a qualifying sale gets one.
// The rule's technical group, count and balance are the settings
// AssociaVendaGrupoServicoTecnico, AssociaVendaQtdItensServicoTecnico and
// AssociaVendaSaldoMinimo (56, 2 and 400,00 while not set).
void AssociaVendaMaoObra(db::Connection& c, const std::string& documento, const std::string& numero);
void AssociaVendaGarantiaTotal(db::Connection& c, const std::string& documento, const std::string& numero);

// With IncrementaEstoqueSucata "SIM" and no payment line yet, asks per item that moved
// scrap whether the customer left every old casing, and takes back from the scrap product
// the casings not left; then `abrePagamento` (the payment entry) runs, in every case.
void LancaEstoqueSucataVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                             const std::function<void()>& abrePagamento);

// The lowest number of a sale of `tabela` ("tvenda" or "tbalc") inside the period whose
// payment was not entered; empty when none (or after the failure box).
std::string VerificaVendaSemPagamentoInformado(db::Connection& c, const std::string& tabela,
                                               const rtl::DateTime& inicio, const rtl::DateTime& fim);

// Period figures of tvenda (0 on any failure, silently).
std::int64_t RetornaQtdPlacasPeriodo(db::Connection& c, const rtl::DateTime& inicio, const rtl::DateTime& fim,
                                     const std::string& totalMinimo = "0");
std::string RetornaTotalVendasPeriodo(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim);
std::string RetornaTotalMargemPeriodo(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim);

// The cash-desk cycle. RetornaCicloCaixa answers the newest cycle when it is open (or
// closed and `aceitaFechado`); otherwise it shows its box and answers 0, and the caller
// refuses its operation (the program goes on running).
std::string RetornaStatusCaixa(db::Connection& c);
std::int64_t RetornaCicloCaixa(db::Connection& c, bool aceitaFechado);
std::int64_t RetornaCicloCaixaAnterior(db::Connection& c);
bool VerificaSeCaixaFechado(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem);
bool VerificaSeCaixaFechadoRecebimento(db::Connection& c, std::int64_t recebimento);

}  // namespace lib
