/*
 * Computes the figures of a purchase in exact decimals, with no database or screen access. The
 * deductions give a net unit cost, which is averaged with the existing stock to propose the cost,
 * margin and price of the product; EstoqueSemLinhas works that back when a purchase is undone.
 * Item totals feed the document total, and a header discount is split over the items before the
 * totals are summed again. The functions keep no state between calls, and rounding happens at
 * fixed steps.
 */
#include "finance/compras/CustoCompra.h"

namespace compras {

namespace {
const Decimal kCem = Decimal::fromInt(100);
}

Decimal CustoLiquido(Decimal custo, const Deducoes& d) {
  // Campaign comes off first and credit off what is left: cost 100 with 10% campaign, 5% credit
  // and bonus 2 gives 90, then 85.50, then 83.50.
  const Decimal aposCampanha = custo - custo.percent(d.percCamp, 4);
  return aposCampanha - aposCampanha.percent(d.percCredito, 4) - d.bonus;
}

Decimal VendaDoLucro(Decimal custoMedio, Decimal lucro) { return custoMedio + custoMedio.percent(lucro, 2); }

std::optional<Decimal> LucroDaVenda(Decimal custoMedio, Decimal venda) {
  if (custoMedio.isZero()) return std::nullopt;
  // Multiplied by 100 before the division, so the rounding to two places falls on the percentage:
  // average 80 and price 100 give 2000 / 80 = 25.
  return (venda - custoMedio).times(kCem, 4).dividedBy(custoMedio, 2);
}

ValoresEstoque PropoeValoresEstoque(Decimal custo, Decimal qtd, const Estoque& e, std::optional<Decimal> lucroRegra,
                                    const Deducoes& d, bool recalculaVenda) {
  const Decimal c2 = custo.round(2);
  if (!e.custo.isPositive()) return {c2, Decimal{}, c2};
  if (lucroRegra) return {c2, lucroRegra->round(2), VendaDoLucro(c2, *lucroRegra)};
  const Decimal liquido = CustoLiquido(custo, d);
  Decimal media;
  // A stock at or below zero is kept out of the average, since it would shrink the divisor e.qtd +
  // qtd or turn it negative.
  if (!e.qtd.isPositive()) {
    media = liquido.round(2);
  } else {
    // Ten units in stock at 5 plus ten bought at a net 7 give (50 + 70) / 20 = 6.
    const Decimal soma = e.qtd.times(e.custo, 4) + qtd.times(liquido, 4);
    media = soma.dividedBy(e.qtd + qtd, 2);
  }
  if (recalculaVenda) return {media, e.lucro.round(2), VendaDoLucro(media, e.lucro)};
  const Decimal venda = e.venda.round(2);
  return {media, LucroDaVenda(media, venda).value_or(Decimal{}), venda};
}

std::string TextoCusto(Decimal custo) { return custo.round(2) == custo ? custo.display(2) : custo.display(4); }

Estoque EstoqueSemLinhas(const Estoque& atual, const std::vector<LinhaEstoque>& linhas, bool recalculaVenda) {
  if (linhas.empty()) return atual;
  Estoque r = atual;
  Decimal qtd, custoLinhas;
  for (const auto& l : linhas) {
    qtd += l.qtd;
    custoLinhas += l.qtd.times(l.custoLiquido, 4);
  }
  r.qtd = atual.qtd - qtd;
  const ValoresEstoque agora{atual.custo.round(2), atual.lucro.round(2), atual.venda.round(2)};
  // The first line holds the state before the purchase and the last line the state after it, so a
  // match with the last allows a plain return to the first.
  if (linhas.front().anteriores && agora == linhas.back().gravados) {
    const auto& a = *linhas.front().anteriores;
    r.custo = a.custoMedio;
    r.lucro = a.lucro;
    r.venda = a.venda;
    return r;
  }
  const Decimal resto = atual.qtd.times(atual.custo, 4) - custoLinhas;
  // Guards the division below; here only the quantity has changed.
  if (!r.qtd.isPositive() || !resto.isPositive()) return r;
  // Twenty units at 6 without a line of ten at 7 leave (120 - 70) / 10 = 5.
  r.custo = resto.dividedBy(r.qtd, 2);
  if (recalculaVenda) r.venda = VendaDoLucro(r.custo, r.lucro);
  else r.lucro = LucroDaVenda(r.custo, r.venda).value_or(r.lucro);
  return r;
}

Decimal TotalItem(Decimal custo, Decimal qtd, Decimal desconto) { return custo.times(qtd, 2) - desconto.round(2); }

void CreditosDoItem(ItemValores& item, const Deducoes& d) {
  if (!item.total.isPositive()) return;
  item.creditoCamp = item.total.percent(d.percCamp, 2);
  // On a total of 200, 10% campaign is 20, and 5% credit is taken on the remaining 180, giving 9.
  item.credito = (item.total - item.creditoCamp).percent(d.percCredito, 2);
  item.bonus = item.qtd.times(d.bonus, 2);
}

// Reverses CreditosDoItem: 20 on a total of 200 reads back as 10%, and 9 on the remaining 180 as
// 5%. An amount that is not positive gives a zero deduction.
Deducoes DeducoesDoItem(const ItemValores& item) {
  Deducoes d;
  if (item.creditoCamp.isPositive() && item.total.isPositive())
    d.percCamp = item.creditoCamp.times(kCem, 4).dividedBy(item.total, 4);
  const Decimal base = item.total - item.creditoCamp;
  if (item.credito.isPositive() && base.isPositive()) d.percCredito = item.credito.times(kCem, 4).dividedBy(base, 4);
  if (item.bonus.isPositive() && item.qtd.isPositive()) d.bonus = item.bonus.dividedBy(item.qtd, 4);
  return d;
}

Totais CalculaTotal(const std::vector<ItemValores>& itens, const Cabecalho& cab) {
  Totais t;
  for (const auto& i : itens) {
    t.desconto += i.desconto;
    t.total += i.total;
    t.creditoCamp += i.creditoCamp;
    t.credito += i.credito;
    t.bonus += i.bonus;
  }
  // The discount is not subtracted here, because each item total already has its share taken off.
  t.total += cab.st + cab.frete + cab.seguro + cab.outros + cab.ipi;
  return t;
}

bool EspalhaDesconto(std::vector<ItemValores>& itens, Decimal desconto) {
  if (itens.empty()) return false;
  Decimal atual, bruto;
  for (const auto& i : itens) {
    atual += i.desconto;
    bruto += i.custo.times(i.qtd, 2);
  }
  desconto = desconto.round(2);
  if (atual.round(2) == desconto || !bruto.isPositive()) return false;
  Decimal resto = desconto;
  for (std::size_t k = 0; k < itens.size(); ++k) {
    auto& i = itens[k];
    const Decimal valor = i.custo.times(i.qtd, 2);
    // A discount of 10 over three items of equal gross value gives 3.33, 3.33 and, as what is
    // left, 3.34.
    const Decimal parte = k + 1 == itens.size() ? resto : desconto.times(valor, 4).dividedBy(bruto, 2);
    resto -= parte;
    i.desconto = parte;
    i.total = valor - parte;
  }
  return true;
}

std::vector<Parcela> ParcelasCompra(Decimal total, int n, const rtl::Date& data, int diasPV, int diasDV) {
  std::vector<Parcela> p;
  if (n < 1) return p;
  const auto valores = total.instalments(n, 2);
  // The index is widened to 64 bits before the product. With diasPV 30 and diasDV 15, three
  // instalments fall 30, 45 and 60 days after data.
  for (int k = 0; k < n; ++k) p.push_back({valores[k], data.addDays(diasPV + static_cast<std::int64_t>(k) * diasDV)});
  return p;
}

}  // namespace compras
