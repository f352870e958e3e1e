/*
 * Holds the arithmetic and the entry checks of a document's items as free functions over exact
 * decimals, with no state kept between calls. An item gets its subtotal and total first, and the
 * document totals, the spreading of a discount and the refusal of negative totals then work from
 * those stored figures. The discount functions share one ceiling, TetoDesconto, so a percentage,
 * an amount and a lowered price are capped alike.
 */
#include "sales/Documento.h"

using rtl::Decimal;

namespace vendas {
namespace {

const Decimal kCem = Decimal::fromInt(100);

std::string textoMaximo(Decimal m) {
  // "15" for a whole maximum, "7,5" otherwise: the field's text as the user typed it.
  if (m.round(0) == m) return m.edit(0);
  std::string t = m.edit(2);
  while (!t.empty() && t.back() == '0') t.pop_back();
  return t;
}

std::string mensagemMaximo(Decimal m) { return "O Desconto não pode ser maior que " + textoMaximo(m) + "%."; }

}  // namespace

Decimal TetoDesconto(std::optional<Decimal> maximo) { return maximo && *maximo < kCem ? *maximo : kCem; }

// Trusts the stored subtotal and total of each row, so CalculaItem or one of the spreading
// functions must have run before. The first offending row ends the search. The document total is
// checked last because header amounts can also push it below zero.
std::optional<std::string> RecusaTotalNegativo(const std::vector<ItemDocumento>& itens, const ValoresCabecalho& v) {
  for (const auto& i : itens)
    if (i.desconto.round(2) > i.subtotal || i.total.isNegative())
      return "O Desconto não pode ser maior que o valor do item.\n\nItem: " + i.descricao;
  if (CalculaTotal(itens, v).total.isNegative()) return std::string("O Total não pode ser menor que zero.");
  return std::nullopt;
}

Decimal Multiplica(Decimal a, Decimal b) { return a.times(b, 2); }
Decimal Percentual(Decimal a, Decimal p) { return a.percent(p, 2); }
Decimal Percentual(Decimal a, Decimal b, Decimal p) { return a.percent(b, p, 2); }
// a has at most four places, so a x 100 is exact.
Decimal Participacao(Decimal a, Decimal b) { return a.times(kCem, 4).dividedBy(b, 2); }
// Two amounts in cents multiply exactly into four places, so the division is the only rounding:
// 10,00 x 1,00 / 30,00 gives 0,33.
Decimal Rateio(Decimal a, Decimal valor, Decimal soma) {
  return a.times(valor, 4).dividedBy(soma, 2);
}

void CalculaItem(ItemDocumento& item) {
  item.subtotal = Multiplica(item.preco, item.quantidade);
  item.total = item.subtotal - item.desconto.round(2);
}

Totais CalculaTotal(const std::vector<ItemDocumento>& itens, const ValoresCabecalho& v) {
  Totais t;
  for (const auto& i : itens) {
    t.valor = t.valor + i.subtotal;
    t.desconto = t.desconto + i.desconto;
  }
  t.total = t.valor + v.st + v.frete + v.seguro - t.desconto + v.outras + v.ipi;
  return t;
}

// The division is skipped for a total of zero or less. For a total of 200,00, quantity 2 and unit
// cost 60,00, the margin is 80,00, or 40 %.
Margem CalculaMargem(Decimal total, Decimal quantidade, Decimal custoUnitario) {
  Margem m;
  m.valor = total - Multiplica(quantidade, custoUnitario);
  if (total.isPositive()) m.percentual = Participacao(m.valor, total);
  return m;
}

std::string TextoSemEstoque() {
  return "Não existe esta quantidade no estoque.\rSolução: venda a quantidade existente ou corrija no Cadastro de "
         "Produtos e depois tente novamente.";
}

std::optional<Recusa> VerificaQuantidade(const RegraQuantidade& p, Decimal quantidade,
                                         const std::string& permiteSemEstoque) {
  if (p.estoque < quantidade && permiteSemEstoque == "NAO")
    return Recusa{TextoSemEstoque(), "Informação do Sistema"};
  // Integer division drops the fraction, so 3,5 counts as 3 and is refused as odd, while 2,5
  // counts as 2 and passes.
  const std::int64_t inteiro = quantidade.raw() / Decimal::kScale;
  if (p.impar == "N" && inteiro % 2 != 0) return Recusa{"Não é permitido vender quantidade ímpar deste produto."};
  if (p.obrigatoria.isPositive() && quantidade != p.obrigatoria)
    return Recusa{"Não é permitido vender quantidade diferente de " + textoMaximo(p.obrigatoria) +
                  " para este produto."};
  return std::nullopt;
}

Desconto DescontoPorPercentual(Decimal preco, Decimal quantidade, Decimal percentual,
                               std::optional<Decimal> maximo) {
  Desconto d;
  d.percentual = percentual;
  // Typing 15 with a maximum of 10, on 2 x 100,00, comes back as 10 % and 20,00 with the message.
  if (const Decimal teto = TetoDesconto(maximo); percentual > teto) {
    d.percentual = teto;
    d.mensagem = mensagemMaximo(teto);
  }
  d.valor = Percentual(preco, quantidade, d.percentual);
  return d;
}

// Both sides are compared in cents: 10 % of 33,33 is 3,33, so a discount of 3,33 passes and 3,34
// does not.
bool DescontoAcimaDoMaximo(Decimal subtotal, Decimal desconto, std::optional<Decimal> maximo) {
  return desconto.round(2) > Percentual(subtotal, TetoDesconto(maximo));
}

std::string TextoDescontoMaximo(Decimal maximo) { return mensagemMaximo(maximo); }

Desconto DescontoPorValor(Decimal preco, Decimal quantidade, Decimal valor, std::optional<Decimal> maximo) {
  Desconto d;
  d.valor = valor.round(2);
  if (const Decimal subtotal = Multiplica(preco, quantidade); DescontoAcimaDoMaximo(subtotal, d.valor, maximo)) {
    d.valor = Percentual(subtotal, TetoDesconto(maximo));
    d.mensagem = mensagemMaximo(TetoDesconto(maximo));
  }
  const Decimal bruto = preco.times(quantidade, 4);
  // Derived after the cut above, so percentage and amount agree: 10,00 on 2 x 100,00 gives 5 %. A
  // gross value of zero is never divided by.
  if (bruto.isPositive()) d.percentual = d.valor.times(kCem, 4).dividedBy(bruto, 4).round(2);
  return d;
}

PrecoReduzido ReduzPreco(Decimal lista, Decimal digitado, Decimal quantidade,
                         std::optional<Decimal> maximo) {
  PrecoReduzido r;
  r.preco = lista;
  if (!lista.isPositive()) return r;
  // The reduction as a percentage of the list price. With list 100,00, quantity 2 and maximum 10,
  // typing 92,00 is 8 % and becomes a discount of 16,00; typing 85,00 is 15 % and is cut to 20,00
  // with the message.
  const Decimal reducao = (lista - digitado).times(kCem, 4).dividedBy(lista, 4);
  // The one maximum rule: no maximum registered is no limit of its own, 0 allows none, and
  // never beyond the list price.
  const Decimal teto = TetoDesconto(maximo);
  if (reducao <= teto) {
    r.desconto.valor = Multiplica(lista - digitado, quantidade);
    const Decimal bruto = lista.times(quantidade, 4);
    if (bruto.isPositive()) r.desconto.percentual = r.desconto.valor.times(kCem, 4).dividedBy(bruto, 4).round(2);
  } else {
    r.desconto.mensagem = mensagemMaximo(teto);
    r.desconto.valor = Percentual(lista, quantidade, teto);
    r.desconto.percentual = teto;
  }
  return r;
}

Desmembramento Desmembra(Decimal preco, Decimal desmembra) {
  Desmembramento d;
  // Only this part is rounded. Splitting 10,01 at 50 % gives 5,01 here and leaves 5,00 for the
  // other part.
  d.produto = Percentual(preco, kCem - desmembra);
  d.desmembrado = preco - d.produto;  // the two parts always add up to the price
  return d;
}

void RateiaDesconto(std::vector<ItemDocumento>& itens, Decimal valor) {
  Decimal soma;
  for (const auto& i : itens) soma = soma + i.subtotal;
  if (!soma.isPositive()) return;
  Decimal dado;
  for (std::size_t k = 0; k < itens.size(); ++k) {
    auto& i = itens[k];
    // Spreading 1,00 over three rows of 10,00 gives 0,33, 0,33 and, as the remainder, 0,34.
    i.desconto = k + 1 == itens.size() ? valor.round(2) - dado : Rateio(i.subtotal, valor, soma);
    dado = dado + i.desconto;
    i.total = i.subtotal - i.desconto;
  }
}

void AplicaAcrescimo(std::vector<ItemDocumento>& itens, Decimal valor, bool percentual) {
  // Summed before the loop below, which rewrites the subtotals; a running sum would shift the
  // later rows' shares.
  Decimal soma;
  for (const auto& i : itens) soma = soma + i.subtotal;
  for (auto& i : itens) {
    // In the amount case the row's old subtotal sets its share. A surcharge of 10,00 on rows of
    // 60,00 and 40,00 gives the first 6,00, and with quantity 3 its price rises from 20,00 to
    // 22,00.
    if (percentual)
      i.preco = Percentual(i.preco, kCem + valor);
    else if (soma.isPositive() && i.quantidade.isPositive())
      i.preco = i.preco + valor.times(i.subtotal, 4).dividedBy(soma, 4).dividedBy(i.quantidade, 4);
    i.desconto = Decimal();
    i.subtotal = Multiplica(i.preco, i.quantidade);
    i.total = i.subtotal;
  }
}

Decimal DescontoCabecalhoPercentual(const std::vector<ItemDocumento>& itens, Decimal percentual) {
  return Percentual(CalculaTotal(itens, {}).valor, percentual);
}

std::string Dinheiro(Decimal v) { return v.display(2); }

}  // namespace vendas
