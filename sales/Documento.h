#pragma once
// The document core of the quote, the sale and the counter sale: the items being entered
// (a growable list), the figures of one item, the document's totals and the checks an
// item passes before it is recorded. Exact decimal money throughout; no screen, no
// database here (see GravaDocumento.h for the save).
//
//   vendas::ItemDocumento i;
//   i.preco = Decimal::inteiro(100); i.quantidade = Decimal::inteiro(2);
//   vendas::CalculaItem(i);                      // subtotal 200,00, total 200,00 - discount
//   auto t = vendas::CalculaTotal(itens, valores);  // discount = sum of the rows' discounts
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/decimal.h"
#include "registry/products/Decimal.h"

namespace vendas {

using produtos::Decimal;

// The registry's decimal and the system's exact one hold the same ten-thousandths; the
// figures computed here go through the exact one, whose products and quotients round
// once.
inline rtl::Decimal Exato(Decimal d) { return rtl::Decimal::fromRaw(d.valorBruto()); }
inline Decimal DoExato(rtl::Decimal d) { return Decimal::bruto(d.raw()); }

// Figures to cents, each product or quotient computed exactly and rounded once, half
// away from zero (rounding to four places first and then to cents is a cent off:
// 3,99 x 2,505 is 9,99495, 9,99 and not 10,00).
Decimal Multiplica(Decimal a, Decimal b);              // a x b
Decimal Percentual(Decimal a, Decimal p);              // p % of a
Decimal Percentual(Decimal a, Decimal b, Decimal p);   // p % of a x b
Decimal Participacao(Decimal a, Decimal b);            // a / b x 100; b not 0
// The share of `valor` that `a` has in `soma` (a x valor / soma); a and valor in cents.
Decimal Rateio(Decimal a, Decimal valor, Decimal soma);

// One row of a document's item list.
struct ItemDocumento {
  std::int64_t codigo = 0;  // tproduto.Controle (NumMaterial)
  std::string descricao;    // as it will be saved (a joker product's is typed)
  Decimal preco;            // unit sale price
  Decimal quantidade;
  Decimal subtotal;  // preco x quantidade, cents
  Decimal desconto;  // discount amount of the row
  Decimal total;     // subtotal - desconto
  std::string mecanico;  // the mechanic's name, empty for none
  Decimal extra;         // not part of the total
  Decimal vlrMargem, margem;
  Decimal custoCoringa;  // the joker product's real unit cost, typed per row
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
  Decimal st, frete, seguro, outras, ipi;
};

struct Totais {
  Decimal valor;     // sum of the rows' subtotals
  Decimal desconto;  // sum of the rows' discounts (the header discount)
  Decimal total;     // valor + ST + freight + insurance - discount + other + IPI
};

// The row's subtotal (unit price x quantity, to cents) and total (subtotal - discount).
void CalculaItem(ItemDocumento& item);

Totais CalculaTotal(const std::vector<ItemDocumento>& itens, const ValoresCabecalho& v);

struct Margem {
  Decimal valor, percentual;
};
// total - quantity x unit cost, and its share of the total (0 when the total is not
// above 0).
Margem CalculaMargem(Decimal total, Decimal quantidade, Decimal custoUnitario);

// A refused entry: the box's text and caption, and the field that gets the focus.
struct Recusa {
  std::string texto;
  std::string titulo = "Mensagem do sistema";
};

// What the quantity checks need of the product.
struct RegraQuantidade {
  Decimal estoque;      // Qtd
  std::string impar;    // "N": odd quantities not allowed
  Decimal obrigatoria;  // Obr: the only quantity allowed when above 0
};
// The refusal of a quantity above the stock (caption "Informação do Sistema").
std::string TextoSemEstoque();

// The stock, odd-quantity and fixed-quantity checks, in that order. `permiteSemEstoque`
// is the setting's text: only "NAO" refuses a quantity above the stock. The odd check
// reads the quantity's whole part.
std::optional<Recusa> VerificaQuantidade(const RegraQuantidade& p, Decimal quantidade,
                                         const std::string& permiteSemEstoque);

// The discount fields. Leaving the percentage: capped at the product's maximum (with the
// message), amount := price x quantity x percentage / 100. Leaving the amount: the
// percentage derived from it.
struct Desconto {
  Decimal percentual, valor;
  std::optional<std::string> mensagem;
};
Desconto DescontoPorPercentual(Decimal preco, Decimal quantidade, Decimal percentual,
                               std::optional<Decimal> maximo);
// Leaving the amount with a maximum: an amount above the maximum's share of price x
// quantity is cut to it, with the same message.
Desconto DescontoPorValor(Decimal preco, Decimal quantidade, Decimal valor,
                          std::optional<Decimal> maximo = std::nullopt);

// The one maximum-discount rule of a row, whichever way its discount came (the item's
// percentage or amount, or the header discount spread over the rows): the discount may
// not pass `maximo` percent of the row's subtotal, in cents. No maximum: no limit.
bool DescontoAcimaDoMaximo(Decimal subtotal, Decimal desconto, std::optional<Decimal> maximo);
// "O Desconto não pode ser maior que 10%."
std::string TextoDescontoMaximo(Decimal maximo);

// A price typed below the list price when the lowering becomes a discount
// ("DiminuiValorVendaViraDesconto" "SIM"): the price goes back to the list price and the
// difference becomes the discount, up to the maximum (an empty maximum allows none).
struct PrecoReduzido {
  Decimal preco;
  Desconto desconto;
};
PrecoReduzido ReduzPreco(Decimal lista, Decimal digitado, Decimal quantidade,
                         std::optional<Decimal> maximo);

// The split of a generic product's unit price by its purchase price rule: the product
// keeps (100 - desmembra)% and the split product gets desmembra%.
struct Desmembramento {
  Decimal produto, desmembrado;
};
Desmembramento Desmembra(Decimal preco, Decimal desmembra);

// The header discount spread over the rows: each row's discount is its share of `valor`
// by its subtotal, to cents, the last row taking the rounding so that the rows' discounts
// add up to `valor`; totals follow. Nothing changes when the rows' subtotals are 0.
void RateiaDesconto(std::vector<ItemDocumento>& itens, Decimal valor);

// A surcharge on the items' prices: `percentual` raises every unit price by that
// percentage; otherwise `valor` is shared by subtotal and each unit price rises by its
// share / quantity. Every row's discount becomes 0 and its total its new subtotal.
void AplicaAcrescimo(std::vector<ItemDocumento>& itens, Decimal valor, bool percentual);

// The header discount typed as a percentage ("P" in the discount field): that share of
// the rows' subtotals, to cents.
Decimal DescontoCabecalhoPercentual(const std::vector<ItemDocumento>& itens, Decimal percentual);

// The money mask "#,###,###,##0.00".
std::string Dinheiro(Decimal v);

}  // namespace vendas
