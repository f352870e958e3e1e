#include "sales/ItemProduto.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"

using rtl::Decimal;

namespace vendas {
namespace {


ProdutoItem le(const db::Row& r, bool comCompra) {
  ProdutoItem p;
  p.controle = r["Controle"].asInt();
  p.produto = r["Produto"].asString();
  p.codigoFornecedor = r["CodigoFornecedor"].asString();
  p.custo = r["Custo"].asDecimal();
  p.venda = r["Venda"].asDecimal();
  p.estoque = r["Qtd"].asDecimal();
  if (!r["DataUltimaCompra"].isNull()) p.dataUltimaCompra = rtl::DateToStr(r["DataUltimaCompra"].asDate());
  p.generico = r["Generico"].asString() == "S";
  p.grupo = r["Grupo"].asInt();
  if (comCompra) p.obsUltimaCompra = r["ObsCompra"].asString();
  return p;
}

const char* kColunas =
    "tproduto.Controle, tproduto.CodigoBarras, tproduto.CodigoFornecedor, tproduto.Produto, tproduto.Custo, "
    "tproduto.Lucro, tproduto.Venda, tproduto.Qtd, tproduto.DataUltimaCompra, tproduto.Generico, tproduto.Grupo";

}  // namespace

Coringas Coringas::Le(db::Connection& c) {
  return {lib::RetornaConfiguracao(c, "ProdutoProdutoCoringa"), lib::RetornaConfiguracao(c, "ProdutoMaoDeObraCoringa"),
          lib::RetornaConfiguracao(c, "ProdutoCalcaoCoringa"), lib::RetornaConfiguracao(c, "ProdutoGenericoCoringa"),
          lib::RetornaConfiguracao(c, "ProdutoRegraDesmembramento")};
}

Coringa Coringas::tipo(const std::string& texto) const {
  if (texto.empty()) return Coringa::Nenhum;
  if (texto == maoDeObra) return Coringa::MaoDeObra;
  if (texto == calcao) return Coringa::Calcao;
  if (texto == produto) return Coringa::Produto;
  return Coringa::Nenhum;
}

std::optional<ProdutoItem> LocalizaProduto(db::Connection& c, const std::string& texto) {
  if (texto.empty()) return std::nullopt;
  const bool digitos = lib::ContemSomenteNumeros(texto);
  const bool comCompra = schema::columnExists(c, "titemcompra", "Obs") && schema::columnExists(c, "titemcompra", "Produto");
  std::string sql = std::string("SELECT ") + kColunas +
                    (comCompra ? ", titemcompra.Obs AS ObsCompra FROM tproduto LEFT JOIN titemcompra ON "
                                 "titemcompra.Produto = tproduto.Controle"
                               : " FROM tproduto") +
                    " WHERE tproduto.Ativo IS NULL AND (" +
                    (digitos ? "tproduto.Controle = :pC OR tproduto.CodigoBarras = :pT OR " : "") +
                    "tproduto.CodigoFornecedor = :pT OR tproduto.Produto = :pT)" +
                    (comCompra ? " ORDER BY titemcompra.Controle DESC" : " ORDER BY tproduto.Controle") + " LIMIT 1";
  db::Params p{{"pT", texto}};
  if (digitos) p.set("pC", rtl::StrToInt64Def(texto, -1));
  auto r = c.query(sql, p);
  if (r.empty()) return std::nullopt;
  return le(r[0], comCompra);
}

std::optional<ProdutoItem> LocalizaProdutoPorOrdem(db::Connection& c, const std::string& texto) {
  if (texto.empty()) return std::nullopt;
  const bool digitos = lib::ContemSomenteNumeros(texto);
  const auto parte = [](int ordem, const char* condicao) {
    return std::string("(SELECT ") + kColunas + ", " + std::to_string(ordem) +
           " AS Ordem FROM tproduto WHERE tproduto.Ativo IS NULL AND " + condicao +
           " ORDER BY tproduto.Controle LIMIT 1)";
  };
  std::string sql;
  if (digitos) sql = parte(0, "tproduto.Controle = :pC") + " UNION ALL " + parte(1, "tproduto.CodigoBarras = :pT") + " UNION ALL ";
  sql += parte(2, "tproduto.CodigoFornecedor = :pT") + " UNION ALL " + parte(3, "tproduto.Produto = :pT") +
         " ORDER BY Ordem LIMIT 1";
  db::Params p{{"pT", texto}};
  if (digitos) p.set("pC", rtl::StrToInt64Def(texto, -1));
  auto r = c.query(sql, p);
  if (r.empty()) return std::nullopt;
  return le(r[0], false);
}

std::optional<ProdutoItem> LeProdutoAtivo(db::Connection& c, std::int64_t controle) {
  auto r = c.query(std::string("SELECT ") + kColunas + " FROM tproduto WHERE Ativo IS NULL AND Controle = :pC",
                   {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return le(r[0], false);
}

std::string DescricaoNovaLinha(const ProdutoItem& p, const Coringas& k) {
  if (!k.generico.empty() && std::to_string(p.controle) == k.generico) return p.obsUltimaCompra;
  return p.produto;
}

bool PrecoFixo(db::Connection& c, std::int64_t produto) {
  auto r = c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'ProdutoValorFixo' LIMIT 1");
  const std::string lista = r.empty() ? std::string("590165,590166") : r[0]["Definicao"].asString();
  return lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(std::to_string(produto), lista);
}

std::optional<std::size_t> LinhaDoProduto(const std::vector<ItemDocumento>& itens, std::int64_t produto) {
  for (std::size_t i = 0; i < itens.size(); ++i)
    if (itens[i].codigo == produto) return i;
  return std::nullopt;
}

Decimal ReabreLinha(std::vector<ItemDocumento>& itens, std::size_t linha, bool generico,
                    const std::string& produtoDesmembramento) {
  Decimal preco = itens.at(linha).preco;
  if (generico && itens.size() >= 2 && linha + 1 < itens.size() && !produtoDesmembramento.empty() &&
      std::to_string(itens[linha + 1].codigo) == produtoDesmembramento) {
    preco = preco + itens[linha + 1].preco;
    itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(linha) + 1);
  }
  return preco;
}

std::optional<RegraDesmembramento> LeRegraDesmembramento(db::Connection& c, std::int64_t produto, Decimal custo,
                                                         const Coringas& k) {
  if (k.desmembramento.empty()) return std::nullopt;
  const auto alvo = LeProdutoAtivo(c, rtl::StrToInt64Def(k.desmembramento, 0));
  if (!alvo) return std::nullopt;
  auto r = c.query(
      "SELECT Desmembra FROM tprodutoregcom WHERE Produto = :pP AND CustoInicial <= :pC AND CustoFinal >= :pC AND "
      "Desmembra IS NOT NULL ORDER BY Controle LIMIT 1",
      {{"pP", produto}, {"pC", custo.sql()}});
  if (r.empty()) return std::nullopt;
  return RegraDesmembramento{r[0]["Desmembra"].asDecimal(), alvo->controle};
}

std::optional<std::size_t> CompletaLinha(db::Connection& c, std::vector<ItemDocumento>& itens, std::size_t linha,
                                         const Coringas& k, bool visualizaMargem) {
  ItemDocumento& i = itens.at(linha);
  auto pr = c.query("SELECT Custo FROM tproduto WHERE Controle = :pC", {{"pC", i.codigo}});
  CalculaItem(i);
  if (pr.empty()) return std::nullopt;  // gone since the lookup: no split, no margin
  const Decimal custo = pr[0]["Custo"].asDecimal();
  const auto regra = LeRegraDesmembramento(c, i.codigo, custo, k);
  auto margem = [&](ItemDocumento& row, Decimal custoUnit) {
    if (!visualizaMargem) return;
    const Margem m = CalculaMargem(row.total, row.quantidade, custoUnit);
    row.vlrMargem = m.valor;
    row.margem = m.percentual;
  };
  if (!regra) {
    margem(i, std::to_string(i.codigo) == k.produto ? i.custoCoringa : custo);
    return std::nullopt;
  }
  const Desmembramento d = Desmembra(i.preco, regra->desmembra);
  i.preco = d.produto;
  CalculaItem(i);
  margem(i, custo);
  const auto alvo = LeProdutoAtivo(c, regra->produtoDesmembrado);
  ItemDocumento novo;
  novo.codigo = alvo->controle;
  novo.descricao = (alvo->produto + " " + i.descricao).substr(0, 120);
  novo.preco = d.desmembrado;
  novo.quantidade = i.quantidade;
  novo.mecanico = i.mecanico;
  novo.extra = i.extra;
  CalculaItem(novo);
  margem(novo, alvo->custo);
  itens.insert(itens.begin() + static_cast<std::ptrdiff_t>(linha) + 1, novo);
  return linha + 1;
}

std::optional<Recusa> VerificaGravaItem(db::Connection& c, std::int64_t produto, const std::string& placa,
                                        const rtl::Date& hoje) {
  if (lib::RetornaConfiguracao(c, "OrcamentoObrigatorioPlaca") == "SIM" && placa.empty())
    return Recusa{"A Placa tem que ser preenchido."};
  auto pr = c.query("SELECT Generico, Grupo FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (pr.empty()) return std::nullopt;
  const std::string grupo = pr[0]["Grupo"].asString();
  if (pr[0]["Generico"].asString() == "S" &&
      lib::RetornaConfiguracao(c, "OrcamentoObrigatorioPlacaObsUltimaCompraGenerico") == "SIM" &&
      !lib::VerificaSePlacaConstaUltimaCompraGenerico(c, std::to_string(produto), placa))
    return Recusa{"Este produto generico se destina a placa que esta na observação da ultima compra."};
  const std::string revisao = lib::RetornaConfiguracao(c, "ProdutoGrupoRevisaoGratuita");
  const std::string defeito = lib::RetornaConfiguracao(c, "ProdutoGrupoRetornoDefeito");
  const auto nomeGrupo = [&] { return lib::RetornaValorCampo(c, "Grupo", "tgrupo", "Controle", grupo); };
  const bool ehRevisao = !revisao.empty() && revisao == grupo;
  const bool ehDefeito = !defeito.empty() && defeito == grupo;
  if ((ehRevisao || ehDefeito) && !placa.empty() &&
      c.query("SELECT 1 FROM tvenda WHERE Placa = :pP LIMIT 1", {{"pP", placa}}).empty())
    return Recusa{"O Item do grupo " + nomeGrupo() + " não pode ser lancado para um veiculo que " +
                  "não consta alguma venda realizada anteriormente."};
  const std::string dias = lib::RetornaConfiguracao(c, "DefiniQtdDiasPosVendaRevisaoGratuita");
  if (ehRevisao && !placa.empty() && !dias.empty()) {
    const std::string ultima = lib::RetornaUltimaDataPlaca(c, "tvenda", placa);
    const auto data = rtl::TryStrToDate(ultima, hoje);
    const int n = rtl::StrToIntDef(dias, 0);
    if (data && hoje < data->addDays(n))
      return Recusa{"O Item do grupo " + nomeGrupo() + " não pode ser lancado para um veiculo em que " +
                    "a ultima venda realizada foi em " + ultima + " ou seja a menos que o periodo minimo de " + dias +
                    " dias."};
  }
  return std::nullopt;
}

}  // namespace vendas

namespace vendas {

std::optional<Decimal> DescontoMaximoProduto(db::Connection& c, std::int64_t produto) {
  const auto r = c.query("SELECT DescMaximo FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty() || r[0]["DescMaximo"].isNull()) return std::nullopt;
  return Decimal::parsePlain(r[0]["DescMaximo"].asString());
}

Desconto DescontoPorPercentualProduto(db::Connection& c, std::int64_t produto, Decimal preco, Decimal quantidade,
                                      Decimal percentual) {
  return DescontoPorPercentual(preco, quantidade, percentual, DescontoMaximoProduto(c, produto));
}

Desconto DescontoPorValorProduto(db::Connection& c, std::int64_t produto, Decimal preco, Decimal quantidade,
                                 Decimal valor) {
  return DescontoPorValor(preco, quantidade, valor, DescontoMaximoProduto(c, produto));
}

std::optional<std::string> RecusaDescontoDasLinhas(db::Connection& c, const std::vector<ItemDocumento>& itens) {
  for (const auto& i : itens) {
    if (!i.desconto.isPositive()) continue;
    const auto maximo = DescontoMaximoProduto(c, i.codigo);
    if (DescontoAcimaDoMaximo(i.subtotal, i.desconto, maximo))
      return TextoDescontoMaximo(*maximo) + "\n\nItem: " + i.descricao +
             "\n(o desconto máximo de cada produto é o campo Desc(%) do Cadastro de Produtos)";
  }
  return std::nullopt;
}

std::optional<std::string> RecusaReducaoDasLinhas(db::Connection& c, const std::vector<ItemDocumento>& antes,
                                                  const std::vector<ItemDocumento>& depois) {
  std::vector<ItemDocumento> reducoes;
  for (std::size_t k = 0; k < antes.size() && k < depois.size(); ++k) {
    auto r = antes[k];
    r.desconto = antes[k].subtotal - depois[k].total;
    reducoes.push_back(std::move(r));
  }
  return RecusaDescontoDasLinhas(c, reducoes);
}

std::optional<PrecoDigitado> VerificaPrecoDigitado(db::Connection& c, std::int64_t produto, Decimal digitado,
                                                   Decimal quantidade, const std::function<bool()>& podeDiminuir,
                                                   bool confereGrupoDestacado) {
  auto r = c.query("SELECT Grupo, Venda FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty()) return std::nullopt;
  const Decimal lista = r[0]["Venda"].asDecimal();
  if (!(digitado < lista)) return std::nullopt;
  const std::string destaca =
      confereGrupoDestacado ? lib::RetornaConfiguracao(c, "ProdutoDestacaVendaNaoRealizada") : std::string();
  if (!podeDiminuir() || (!destaca.empty() && destaca == r[0]["Grupo"].asString())) return PrecoDigitado{lista, {}};
  if (lib::RetornaConfiguracao(c, "DiminuiValorVendaViraDesconto") != "SIM") return std::nullopt;
  const auto red = ReduzPreco(lista, digitado, quantidade, DescontoMaximoProduto(c, produto));
  return PrecoDigitado{red.preco, red.desconto};
}

std::optional<Recusa> VerificaQuantidadeProduto(db::Connection& c, std::int64_t produto, Decimal quantidade,
                                                const std::string& permiteSemEstoque) {
  const auto r = c.query("SELECT Qtd, Impar, Obr FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty()) return std::nullopt;
  const auto dec = [](const db::Field& f) {
    return f.isNull() ? Decimal() : Decimal::parsePlain(f.asString()).value_or(Decimal());
  };
  return VerificaQuantidade({r[0]["Qtd"].asDecimal(), r[0]["Impar"].asString(), r[0]["Obr"].asDecimal()}, quantidade,
                            permiteSemEstoque);
}

}  // namespace vendas
