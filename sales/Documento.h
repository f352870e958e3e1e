#pragma once
// The document core of the quote, the sale and the counter sale: the items being entered
// (a growable list), the figures of one item, the document's totals and the checks an
// item passes before it is recorded. Exact decimal money throughout; no screen, no
// database here (see GravaDocumento.h for the save).
//
//   vendas::ItemDocumento i;
//   i.preco = rtl::Decimal::fromInt(100); i.quantidade = rtl::Decimal::fromInt(2);
//   vendas::CalculaItem(i);                      // subtotal 200,00, total 200,00 - discount
//   auto t = vendas::CalculaTotal(itens, valores);  // discount = sum of the rows' discounts
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/decimal.h"

namespace vendas {

// Figures to cents, each product or quotient computed exactly and rounded once, half
// away from zero (rounding to four places first and then to cents is a cent off:
// 3,99 x 2,505 is 9,99495, 9,99 and not 10,00).
rtl::Decimal Multiplica(rtl::Decimal a, rtl::Decimal b);              // a x b
rtl::Decimal Percentual(rtl::Decimal a, rtl::Decimal p);              // p % of a
rtl::Decimal Percentual(rtl::Decimal a, rtl::Decimal b, rtl::Decimal p);   // p % of a x b
rtl::Decimal Participacao(rtl::Decimal a, rtl::Decimal b);            // a / b x 100; b not 0
// The share of `valor` that `a` has in `soma` (a x valor / soma); a and valor in cents.
rtl::Decimal Rateio(rtl::Decimal a, rtl::Decimal valor, rtl::Decimal soma);

// One row of a document's item list.
struct ItemDocumento {
  std::int64_t codigo = 0;  // tproduto.Controle (NumMaterial)
  std::string descricao;    // as it will be saved (a joker product's is typed)
  rtl::Decimal preco;            // unit sale price
  rtl::Decimal quantidade;
  rtl::Decimal subtotal;  // preco x quantidade, cents
  rtl::Decimal desconto;  // discount amount of the row
  rtl::Decimal total;     // subtotal - desconto
  std::string mecanico;  // the mechanic's name, empty for none
  rtl::Decimal extra;         // not part of the total
  rtl::Decimal vlrMargem, margem;
  rtl::Decimal custoCoringa;  // the joker product's real unit cost, typed per row
  std::string pedido, itemPedido;  // the customer's order number and order item
};

// A defect-return link: the sale item that came back, for a row of this document.
struct RetornoDefeito {
  std::int64_t numMaterial = 0;
  std::string docOrigem, numOrigem;
  std::int64_t numMatOrigem = 0, numItemOrigem = 0, mecOrigem = 0;
};

// The header amounts typed beside the items.
struct ValoresCabecalho {
  rtl::Decimal st, frete, seguro, outras, ipi;
};

struct Totais {
  rtl::Decimal valor;     // sum of the rows' subtotals
  rtl::Decimal desconto;  // sum of the rows' discounts (the header discount)
  rtl::Decimal total;     // valor + ST + freight + insurance - discount + other + IPI
};

// The row's subtotal (unit price x quantity, to cents) and total (subtotal - discount).
void CalculaItem(ItemDocumento& item);

Totais CalculaTotal(const std::vector<ItemDocumento>& itens, const ValoresCabecalho& v);

struct Margem {
  rtl::Decimal valor, percentual;
};
// total - quantity x unit cost, and its share of the total (0 when the total is not
// above 0).
Margem CalculaMargem(rtl::Decimal total, rtl::Decimal quantidade, rtl::Decimal custoUnitario);

// A refused entry: the box's text and caption, and the field that gets the focus.
struct Recusa {
  std::string texto;
  std::string titulo = "Mensagem do sistema";
};

// What the quantity checks need of the product.
struct RegraQuantidade {
  rtl::Decimal estoque;      // Qtd
  std::string impar;    // "N": odd quantities not allowed
  rtl::Decimal obrigatoria;  // Obr: the only quantity allowed when above 0
};
// The refusal of a quantity above the stock (caption "Informação do Sistema").
std::string TextoSemEstoque();

// The stock, odd-quantity and fixed-quantity checks, in that order. `permiteSemEstoque`
// is the setting's text: only "NAO" refuses a quantity above the stock. The odd check
// reads the quantity's whole part.
std::optional<Recusa> VerificaQuantidade(const RegraQuantidade& p, rtl::Decimal quantidade,
                                         const std::string& permiteSemEstoque);

// The discount fields. Leaving the percentage: capped at the product's maximum (with the
// message), amount := price x quantity x percentage / 100. Leaving the amount: the
// percentage derived from it.
struct Desconto {
  rtl::Decimal percentual, valor;
  std::optional<std::string> mensagem;
};
Desconto DescontoPorPercentual(rtl::Decimal preco, rtl::Decimal quantidade, rtl::Decimal percentual,
                               std::optional<rtl::Decimal> maximo);
// Leaving the amount with a maximum: an amount above the maximum's share of price x
// quantity is cut to it, with the same message.
Desconto DescontoPorValor(rtl::Decimal preco, rtl::Decimal quantidade, rtl::Decimal valor,
                          std::optional<rtl::Decimal> maximo = std::nullopt);

// The percentage a row's discount may reach: the product's maximum, and never beyond the
// row's value (100 %), so that no total goes below zero; no maximum of its own: 100.
rtl::Decimal TetoDesconto(std::optional<rtl::Decimal> maximo);
// The one maximum-discount rule of a row, whichever way its discount came (the item's
// percentage or amount, or the header discount spread over the rows): the discount may
// not pass the TetoDesconto share of the row's subtotal, in cents.
bool DescontoAcimaDoMaximo(rtl::Decimal subtotal, rtl::Decimal desconto, std::optional<rtl::Decimal> maximo);
// "O Desconto não pode ser maior que 10%."
std::string TextoDescontoMaximo(rtl::Decimal maximo);
// The save's check of a quote, sale or counter sale: no row's discount beyond its value
// (the refusal names the row) and no document total below zero.
std::optional<std::string> RecusaTotalNegativo(const std::vector<ItemDocumento>& itens, const ValoresCabecalho& v);

// A price typed below the list price when the lowering becomes a discount
// ("DiminuiValorVendaViraDesconto" "SIM"): the price goes back to the list price and the
// difference becomes the discount, up to the maximum (DescontoAcimaDoMaximo's reading:
// no maximum is no limit, 0 allows none).
struct PrecoReduzido {
  rtl::Decimal preco;
  Desconto desconto;
};
PrecoReduzido ReduzPreco(rtl::Decimal lista, rtl::Decimal digitado, rtl::Decimal quantidade,
                         std::optional<rtl::Decimal> maximo);

// The split of a generic product's unit price by its purchase price rule: the product
// keeps (100 - desmembra)% and the split product gets desmembra%.
struct Desmembramento {
  rtl::Decimal produto, desmembrado;
};
Desmembramento Desmembra(rtl::Decimal preco, rtl::Decimal desmembra);

// The header discount spread over the rows: each row's discount is its share of `valor`
// by its subtotal, to cents, the last row taking the rounding so that the rows' discounts
// add up to `valor`; totals follow. Nothing changes when the rows' subtotals are 0.
void RateiaDesconto(std::vector<ItemDocumento>& itens, rtl::Decimal valor);

// A surcharge on the items' prices: `percentual` raises every unit price by that
// percentage; otherwise `valor` is shared by subtotal and each unit price rises by its
// share / quantity. Every row's discount becomes 0 and its total its new subtotal.
void AplicaAcrescimo(std::vector<ItemDocumento>& itens, rtl::Decimal valor, bool percentual);

// The header discount typed as a percentage ("P" in the discount field): that share of
// the rows' subtotals, to cents.
rtl::Decimal DescontoCabecalhoPercentual(const std::vector<ItemDocumento>& itens, rtl::Decimal percentual);

// The money mask "#,###,###,##0.00".
std::string Dinheiro(rtl::Decimal v);

}  // namespace vendas
