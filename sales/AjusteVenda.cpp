/*
 * Changes a sale's rows in place, either by splitting a discount among them or by repricing each
 * one, with shares of an amount measured against the sum of all subtotals.
 */
#include "sales/AjusteVenda.h"

using rtl::Decimal;

namespace vendas {
namespace {

const Decimal kCem = Decimal::fromInt(100);

Decimal somaSubtotais(const std::vector<ItemDocumento>& itens) {
  Decimal s;
  for (const auto& i : itens) s = s + i.subtotal;
  return s;
}

}  // namespace

bool EspalhaDesconto(std::vector<ItemDocumento>& itens, Decimal valor) {
  const Decimal base = somaSubtotais(itens);
  if (base == Decimal()) return false;
  Decimal dado;
  ItemDocumento* ultimo = nullptr;
  for (auto& i : itens) {
    i.desconto = Rateio(i.subtotal, valor, base);
    dado = dado + i.desconto;
    if (i.subtotal != Decimal()) ultimo = &i;
  }
  // Three equal subtotals sharing 10.00 at 3.33 each leave 0.01, which makes the last one 3.34; a
  // row worth zero is never picked to take it.
  if (ultimo) ultimo->desconto = ultimo->desconto + (valor - dado);
  for (auto& i : itens) i.total = i.subtotal - i.desconto;
  return true;
}

bool AjustaPrecos(std::vector<ItemDocumento>& itens, Ajuste tipo, Decimal valor) {
  const bool percentual = tipo == Ajuste::AcrescimoPercentual || tipo == Ajuste::DescontoPercentual;
  const bool desconto = tipo == Ajuste::DescontoPercentual || tipo == Ajuste::DescontoValor;
  const Decimal base = somaSubtotais(itens);
  if (!percentual && base == Decimal()) return false;
  for (auto& i : itens) {
    if (percentual) {
      i.preco = Percentual(i.preco, desconto ? kCem - valor : kCem + valor);
    } else {
      Decimal delta;
      // Subtotal 20, quantity 2, base 50 and amount 5 give 20 x 5 / 50 / 2 = 1.00 per unit; a zero
      // quantity skips the division and leaves the price to be rounded only.
      if (i.quantidade != Decimal()) delta = i.subtotal.times(valor, 4).dividedBy(base, 4).dividedBy(i.quantidade, 4);
      i.preco = (desconto ? i.preco - delta : i.preco + delta).round(2);
    }
    i.desconto = Decimal();
    CalculaItem(i);
  }
  return true;
}

}  // namespace vendas
