#pragma once
// Complementary notes ("CPT", tcompl with its items titemcompl): the item and note
// arithmetic shared by the screen and the note's NF-e, the checks before a save, and the
// save, rewrite and deletion with what a note moves: stock, last purchase and sale dates,
// average cost, the supplier credit ("CRF"), the warranty claim ("GRF") and the employee
// voucher ("VL") it raises. Each save, rewrite and deletion is one transaction with the
// note's products locked; stock moves relative to what is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"

namespace db {
class Connection;
}

namespace complementar {

inline constexpr const char* kDocumento = "CPT";
inline constexpr const char* kPlaceholderObs = "Informações Complementares ou Observação...";

struct ItemCompl {
  std::int64_t produto = 0;  // tproduto.Controle (NumMaterial)
  std::string descricao;
  rtl::Decimal quantidade, valor, desconto;  // valor: the unit value
  std::string cfop, cst;
  rtl::Decimal aliqICMS, aliqICMSST, aliqIPI;
  rtl::Decimal subtotal() const;  // quantidade x valor, two places
  rtl::Decimal total() const;     // subtotal - desconto
};

// What the taxes of an item read from its product.
struct ProdutoImposto {
  rtl::Decimal rbc, mva;  // base reduction and value-added margin, in percent
};

// The settings that change the bases.
struct OpcoesImposto {
  bool ipiSobreSubTotal = false;      // ComplementarUsaSubTotalBaseCalculoIPI
  bool outrasNaBaseICMS = false;      // ComplementarAddOutrasDespAcessBaseCalculoICMS
  bool freteNaBaseICMS = false;       // ComplementarAddFreteBaseCalculoICMS
};

// One item's share of the note's accessory values and its taxes, at two places.
struct ImpostoItem {
  rtl::Decimal frete, seguro, outros;  // the item's shares of the note's values
  rtl::Decimal baseICMS, icms;          // own ICMS (items with an ICMS ST rate)
  rtl::Decimal baseST, st;              // ST base and the ST due (gross ST - own ICMS)
  rtl::Decimal baseIPI, ipi;
};

struct TotaisCompl {
  std::vector<ImpostoItem> itens;
  rtl::Decimal valor;     // sum of the subtotals
  rtl::Decimal desconto;  // sum of the items' discounts
  rtl::Decimal st, ipi;   // sums of the items' values
  rtl::Decimal total;     // valor - desconto + st + frete + seguro + outros + ipi
};

// Freight split in proportion to the items' totals, insurance and other expenses in equal
// parts, each to the cent with the remainder on the last item; then the taxes of every
// item (rounded to two places, halves to even) and the note's totals as their sums.
// `produtos` runs parallel to `itens`.
TotaisCompl CalculaTotais(const std::vector<ItemCompl>& itens, const std::vector<ProdutoImposto>& produtos,
                          rtl::Decimal frete, rtl::Decimal seguro, rtl::Decimal outros, const OpcoesImposto& o);

// The discount of a percentage of value x quantity, and the percentage of a discount
// (zero when value x quantity is zero); two places.
rtl::Decimal DescontoDoPercentual(rtl::Decimal valor, rtl::Decimal quantidade, rtl::Decimal percentual);
rtl::Decimal PercentualDoDesconto(rtl::Decimal valor, rtl::Decimal quantidade, rtl::Decimal desconto);
// The note discount spread over the items in proportion to their subtotals, to the cent,
// the remainder on the last item.
void RateiaDesconto(std::vector<ItemCompl>& itens, rtl::Decimal desconto);

// The average cost after an entry of `quantidade` units for `totalItem` into `qtd` units
// at `custo`; without positive stock before it, the entry's own unit cost. Two places;
// throws std::domain_error when there is nothing to divide by.
rtl::Decimal CustoMedio(rtl::Decimal custo, rtl::Decimal qtd, rtl::Decimal totalItem, rtl::Decimal quantidade);
// The margin of `venda` over `custo` in percent (Venda x 100 / Custo - 100), two places.
rtl::Decimal LucroSobreCusto(rtl::Decimal venda, rtl::Decimal custo);

// The note as the screen saves it.
struct NotaCompl {
  std::string numero;  // typed or, when altering, the note's; empty: drawn at save
  std::string tipo;    // "SAIDA" or "ENTRADA"
  std::int64_t natureza = 0, destinatario = 0, vendedor = 0;
  std::int64_t transportadora = 0;  // 0: none
  rtl::Date data;
  std::string tipoFrete = "9";  // "0", "1", "2", "9"
  std::string tipoVolume;       // empty: NULL
  std::optional<int> quantidadeVolume;
  std::string docFiscal, numFiscal;  // empty: NULL
  rtl::Decimal frete, outros, seguro;
  std::string obs;  // the memo: the placeholder or 2 characters or fewer store NULL
  std::vector<ItemCompl> itens;
};

// The nature of operation a note follows.
struct Natureza {
  std::int64_t controle = 0;
  std::string nome, tipo, cfop, cfop1, cst, grupoPermitido, finalidade;
  bool movEstoque = false, calcCustoMedio = false, geraCredito = false, geraGarantia = false, geraVale = false;
};
std::optional<Natureza> LeNatureza(db::Connection& c, std::int64_t controle);

// A refused save: the message, its icon and the control to focus (empty: none).
struct RecusaCompl {
  std::string mensagem;
  std::string campo;
  ui::Icon icone = ui::Icon::Error;
};

// The checks of a save before anything is written, in the screen's order (the nature,
// type, recipient, fiscal document of an incoming note, nature refused for a branch, the
// same fiscal document twice, salesperson, items, the same note twice today, a typed
// number in use). `original` is the number of the note being altered (empty inserting).
std::optional<RecusaCompl> ChecaCompl(db::Connection& c, const NotaCompl& n, const std::string& original);

// What a save reports besides success: the messages of single items or side documents
// that were skipped (the rest of the note is saved), in order.
struct Aviso {
  std::string mensagem;
  ui::Icon icone = ui::Icon::Error;
};
struct ResultadoCompl {
  std::string numero;
  std::int64_t controle = 0;
  std::vector<Aviso> avisos;
  bool compartilhar = false;  // saved waiting to be sent to a branch ("AE")
  bool imprimeVale = false;   // a voucher nature: its authorisation is printed
};

struct OpcoesGravacao {
  rtl::Time hora;      // the note's time
  rtl::Date hoje;      // the voucher is due at the end of this month
  OpcoesImposto imposto;
  std::string altDataUltCompra, altDataUltVenda;  // the date rules' nature lists
};

// Saves a new note (`original` empty) or rewrites note `original`: the stored note and
// what it moved are removed first, its DocRef and NumRef kept. All in one transaction;
// a database failure rolls it back and reaches the caller (db::Error).
ResultadoCompl GravaCompl(db::Connection& c, const NotaCompl& n, const std::string& original, const OpcoesGravacao& o);

// Deletes note `numero` with its fiscal files, sharing log, credits, claims, vouchers and
// items, the stock it moved given back, and its number kept in tnumero. One transaction;
// answers the items whose product was missing, nothing when the note is gone.
std::optional<std::vector<Aviso>> ExcluiCompl(db::Connection& c, const std::string& numero);

// "Compartilhada" of a new outgoing note: "AE" when its recipient is one of the
// company's branches (by CPF/CNPJ, not the company itself) and the setting
// "FilialCompNotaComplementarInserir" is "SIM".
bool DestinatarioEhFilial(db::Connection& c, std::int64_t destinatario);

// The fiscal number as stored: nine digits for "NF-E" and "NFC-E", six for "CF" and
// "CF-E", as typed for the other kinds; empty stays empty.
std::string CompletaNumFiscal(const std::string& doc, const std::string& num);

// The company's CPF/CNPJ and state.
std::string CnpjDaEmpresa(db::Connection& c);
std::string EstadoDaEmpresa(db::Connection& c);
std::string SoDigitos(const std::string& s);

}  // namespace complementar
