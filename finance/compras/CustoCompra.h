#pragma once
// The arithmetic of a purchase or purchase order while its items are typed: the net unit
// cost after the campaign, credit and bonus deductions, the product's new average cost,
// margin and sale price (or the margin of a price-rule bracket), the item's credit amounts,
// the document total and a header discount spread over the items, and the instalments of
// the payables. All in exact decimals; each value the screen shows is the two-decimal
// value that the next step reads back.
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace compras {

using rtl::Decimal;

// The deductions of the item being typed: percentages of campaign and of supplier credit
// (the credit over the cost left after the campaign) and the bonus per unit, in money.
struct Deducoes {
  Decimal percCamp, percCredito, bonus;
};
// c - c x camp% - (c - c x camp%) x credito% - bonus, exact to four places.
Decimal CustoLiquido(Decimal custo, const Deducoes& d);

// The product's stock values the average starts from.
struct Estoque {
  Decimal qtd, custo, lucro, venda;
};
// What a purchase writes into the product.
struct ValoresEstoque {
  Decimal custoMedio, lucro, venda;
  bool operator==(const ValoresEstoque&) const = default;
};

// The three values for `qtd` units bought at `custo`:
// - a product with no cost yet: average = cost, margin 0, sale price = cost;
// - a price-rule bracket holding the cost (`lucroRegra`): average = cost, the rule's margin;
// - otherwise the average of the stock and the net unit cost (the net cost alone when the
//   stock is 0 or below), then, with `recalculaVenda`, the product's margin and a new sale
//   price, or without it the product's sale price and a new margin.
ValoresEstoque PropoeValoresEstoque(Decimal custo, Decimal qtd, const Estoque& e, std::optional<Decimal> lucroRegra,
                                    const Deducoes& d, bool recalculaVenda);

// average + margin x average / 100, two places.
Decimal VendaDoLucro(Decimal custoMedio, Decimal lucro);
// sale price x 100 / average - 100, two places (may be negative); nothing when the
// average is 0.
std::optional<Decimal> LucroDaVenda(Decimal custoMedio, Decimal venda);

// A unit cost as the screens show it: two places, or four when it has more (a supplier's
// note gives unit prices beyond cents, and the purchase keeps four).
std::string TextoCusto(Decimal custo);

// What undoing a purchase gives back to one product. The purchase's lines of the product,
// in the order they were written: each line's quantity, the net unit cost that entered the
// average (after its deductions), the values the line wrote into the product and those
// the product held before the line (none for a line written before they were kept).
struct LinhaEstoque {
  Decimal qtd, custoLiquido;
  ValoresEstoque gravados;
  std::optional<ValoresEstoque> anteriores;
};
// The product's stock, cost, margin and price without those lines, from its values now:
// - while the product still holds what the last line wrote, the values the first line
//   found stand again;
// - otherwise (changed since, or older lines) the average without the lines,
//   (cost x stock - sum of quantity x net cost) / (stock - quantities), two places, with the
//   margin or the sale price following as a purchase makes them (`recalculaVenda`); when
//   that leaves no stock or no positive cost the cost stays as it is.
Estoque EstoqueSemLinhas(const Estoque& atual, const std::vector<LinhaEstoque>& linhas, bool recalculaVenda);

// An item line of the document.
struct ItemValores {
  Decimal custo, qtd, desconto, total;
  Decimal creditoCamp, credito, bonus;
};
// cost x quantity - discount, two places.
Decimal TotalItem(Decimal custo, Decimal qtd, Decimal desconto);

// The item's amounts of campaign credit, supplier credit (over the total left after the
// campaign) and bonus (per unit) from the deductions typed.
void CreditosDoItem(ItemValores& item, const Deducoes& d);
// The deductions the prompts offer for an item that already has credit amounts.
Deducoes DeducoesDoItem(const ItemValores& item);

struct Cabecalho {
  Decimal st, frete, seguro, outros, ipi;
};
struct Totais {
  Decimal desconto;  // the items' discounts: the header discount
  Decimal total;     // items + ST + freight + insurance + other expenses + IPI
  Decimal creditoCamp, credito, bonus;
};
Totais CalculaTotal(const std::vector<ItemValores>& itens, const Cabecalho& cab);

// Spreads the header discount `desconto` over the items in proportion to their gross value
// (cost x quantity), in cents, the rounding remainder on the last item, so the shares add
// up to it exactly. When it equals the items' discounts already (as shown, two places)
// nothing changes. False (nothing changed) when there are no items.
bool EspalhaDesconto(std::vector<ItemValores>& itens, Decimal desconto);

// One instalment of the payables.
struct Parcela {
  Decimal valor;
  rtl::Date vencimento;
  bool operator==(const Parcela&) const = default;
};
// `n` instalments of `total`, in cents with the remainder on the last; the first falls
// `diasPV` days after `data`, each further one `diasDV` days after the one before.
std::vector<Parcela> ParcelasCompra(Decimal total, int n, const rtl::Date& data, int diasPV, int diasDV);

}  // namespace compras
