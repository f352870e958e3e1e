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

void CalculaItem(ItemDocumento& item) {
  item.subtotal = (item.preco * item.quantidade).arredonda(2);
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
  m.valor = (total - (quantidade * custoUnitario)).arredonda(2);
  if (total.positivo()) m.percentual = (m.valor * kCem / total).arredonda(2);
  return m;
}

std::optional<Recusa> VerificaQuantidade(const RegraQuantidade& p, Decimal quantidade,
                                         const std::string& permiteSemEstoque) {
  if (p.estoque < quantidade && permiteSemEstoque == "NAO")
    return Recusa{"Não existe esta quantidade no estoque.\rSolução: venda a quantidade existente ou corrija no "
                  "Cadastro de Produtos e depois tente novamente.",
                  "Informação do Sistema"};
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
  d.valor = (preco * quantidade * d.percentual / kCem).arredonda(2);
  return d;
}

Desconto DescontoPorValor(Decimal preco, Decimal quantidade, Decimal valor) {
  Desconto d;
  d.valor = valor.arredonda(2);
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
    r.desconto.valor = ((lista - digitado) * quantidade).arredonda(2);
    const Decimal bruto = lista * quantidade;
    if (bruto.positivo()) r.desconto.percentual = (r.desconto.valor * kCem / bruto).arredonda(2);
  } else {
    r.desconto.mensagem = mensagemMaximo(m);
    r.desconto.valor = (lista * quantidade * m / kCem).arredonda(2);
    r.desconto.percentual = m;
  }
  return r;
}

Desmembramento Desmembra(Decimal preco, Decimal desmembra) {
  Desmembramento d;
  d.produto = ((kCem - desmembra) * preco / kCem).arredonda(2);
  d.desmembrado = preco - d.produto;  // the two parts always add up to the price
  return d;
}

std::string Dinheiro(Decimal v) { return v.mascara(2); }

}  // namespace vendas
