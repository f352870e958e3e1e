#include "sales/Documento.h"

namespace vendas {
namespace {

const Decimal kCem = Decimal::inteiro(100);

std::string textoMaximo(Decimal m) {
  // "15" for a whole maximum, "7,5" otherwise: the field's text as the user typed it.
  if (m.arredonda(0) == m) return m.texto(0);
  std::string t = m.texto(2);
  while (!t.empty() && t.back() == '0') t.pop_back();
  return t;
}

std::string mensagemMaximo(Decimal m) { return "O Desconto não pode ser maior que " + textoMaximo(m) + "%."; }

}  // namespace

Decimal Multiplica(Decimal a, Decimal b) { return DoExato(Exato(a).times(Exato(b), 2)); }
Decimal Percentual(Decimal a, Decimal p) { return DoExato(Exato(a).percent(Exato(p), 2)); }
Decimal Percentual(Decimal a, Decimal b, Decimal p) { return DoExato(Exato(a).percent(Exato(b), Exato(p), 2)); }
// a has at most four places, so a x 100 is exact.
Decimal Participacao(Decimal a, Decimal b) { return DoExato(Exato(a * kCem).dividedBy(Exato(b), 2)); }
Decimal Rateio(Decimal a, Decimal valor, Decimal soma) {
  return DoExato(Exato(a).times(Exato(valor), 4).dividedBy(Exato(soma), 2));
}

void CalculaItem(ItemDocumento& item) {
  item.subtotal = Multiplica(item.preco, item.quantidade);
  item.total = item.subtotal - item.desconto.arredonda(2);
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

Margem CalculaMargem(Decimal total, Decimal quantidade, Decimal custoUnitario) {
  Margem m;
  m.valor = total - Multiplica(quantidade, custoUnitario);
  if (total.positivo()) m.percentual = Participacao(m.valor, total);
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
  const std::int64_t inteiro = quantidade.valorBruto() / Decimal::kEscala;
  if (p.impar == "N" && inteiro % 2 != 0) return Recusa{"Não é permitido vender quantidade ímpar deste produto."};
  if (p.obrigatoria.positivo() && quantidade != p.obrigatoria)
    return Recusa{"Não é permitido vender quantidade diferente de " + textoMaximo(p.obrigatoria) +
                  " para este produto."};
  return std::nullopt;
}

Desconto DescontoPorPercentual(Decimal preco, Decimal quantidade, Decimal percentual,
                               std::optional<Decimal> maximo) {
  Desconto d;
  d.percentual = percentual;
  if (maximo && percentual > *maximo) {
    d.percentual = *maximo;
    d.mensagem = mensagemMaximo(*maximo);
  }
  d.valor = Percentual(preco, quantidade, d.percentual);
  return d;
}

bool DescontoAcimaDoMaximo(Decimal subtotal, Decimal desconto, std::optional<Decimal> maximo) {
  return maximo && desconto.arredonda(2) > Percentual(subtotal, *maximo);
}

std::string TextoDescontoMaximo(Decimal maximo) { return mensagemMaximo(maximo); }

Desconto DescontoPorValor(Decimal preco, Decimal quantidade, Decimal valor, std::optional<Decimal> maximo) {
  Desconto d;
  d.valor = valor.arredonda(2);
  if (const Decimal subtotal = Multiplica(preco, quantidade); DescontoAcimaDoMaximo(subtotal, d.valor, maximo)) {
    d.valor = Percentual(subtotal, *maximo);
    d.mensagem = mensagemMaximo(*maximo);
  }
  const Decimal bruto = preco * quantidade;
  if (bruto.positivo()) d.percentual = (d.valor * kCem / bruto).arredonda(2);
  return d;
}

PrecoReduzido ReduzPreco(Decimal lista, Decimal digitado, Decimal quantidade,
                         std::optional<Decimal> maximo) {
  PrecoReduzido r;
  r.preco = lista;
  const Decimal m = maximo.value_or(Decimal());
  if (!lista.positivo()) return r;
  const Decimal reducao = (lista - digitado) * kCem / lista;
  if (reducao <= m) {
    r.desconto.valor = Multiplica(lista - digitado, quantidade);
    const Decimal bruto = lista * quantidade;
    if (bruto.positivo()) r.desconto.percentual = (r.desconto.valor * kCem / bruto).arredonda(2);
  } else {
    r.desconto.mensagem = mensagemMaximo(m);
    r.desconto.valor = Percentual(lista, quantidade, m);
    r.desconto.percentual = m;
  }
  return r;
}

Desmembramento Desmembra(Decimal preco, Decimal desmembra) {
  Desmembramento d;
  d.produto = Percentual(preco, kCem - desmembra);
  d.desmembrado = preco - d.produto;  // the two parts always add up to the price
  return d;
}

void RateiaDesconto(std::vector<ItemDocumento>& itens, Decimal valor) {
  Decimal soma;
  for (const auto& i : itens) soma = soma + i.subtotal;
  if (!soma.positivo()) return;
  Decimal dado;
  for (std::size_t k = 0; k < itens.size(); ++k) {
    auto& i = itens[k];
    i.desconto = k + 1 == itens.size() ? valor.arredonda(2) - dado : Rateio(i.subtotal, valor, soma);
    dado = dado + i.desconto;
    i.total = i.subtotal - i.desconto;
  }
}

void AplicaAcrescimo(std::vector<ItemDocumento>& itens, Decimal valor, bool percentual) {
  Decimal soma;
  for (const auto& i : itens) soma = soma + i.subtotal;
  for (auto& i : itens) {
    if (percentual)
      i.preco = Percentual(i.preco, kCem + valor);
    else if (soma.positivo() && i.quantidade.positivo())
      i.preco = i.preco + valor * i.subtotal / soma / i.quantidade;
    i.desconto = Decimal();
    i.subtotal = Multiplica(i.preco, i.quantidade);
    i.total = i.subtotal;
  }
}

Decimal DescontoCabecalhoPercentual(const std::vector<ItemDocumento>& itens, Decimal percentual) {
  return Percentual(CalculaTotal(itens, {}).valor, percentual);
}

std::string Dinheiro(Decimal v) { return v.mascara(2); }

}  // namespace vendas
