/*
 * Finds products for a quote or sale row, splits and completes that row, and checks prices,
 * discounts and quantities against the product registry. A typed text becomes a ProdutoItem
 * through one of the lookups; CompletaLinha then works on the row in the item list and may insert
 * a second row right after it, which ReabreLinha later folds back. The checks answer an empty
 * optional when there is nothing to object to. Settings are read beforehand into Coringas and
 * ConfiguracoesItem and passed in, while the calculations themselves are left to shared functions
 * such as CalculaItem and ReduzPreco.
 */
#include "sales/ItemProduto.h"

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "registry/products/Configuracoes.h"

using rtl::Decimal;

namespace vendas {
namespace {


// Expects the columns of kColunas; `comCompra` may be true only when the query also selected
// ObsCompra. A null date, maximum discount, durability or validity leaves the field at its
// default, so a product without a maximum differs from one whose maximum is zero.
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
  if (!r["DescMaximo"].isNull()) p.descMaximo = Decimal::parsePlain(r["DescMaximo"].asString());
  p.impar = r["Impar"].asString();
  p.obr = r["Obr"].asDecimal();
  if (!r["Durabilidade"].isNull()) p.durabilidade = r["Durabilidade"].asString();
  if (!r["Validade"].isNull()) p.validade = r["Validade"].asString();
  return p;
}

const char* kColunas =
    "tproduto.Controle, tproduto.CodigoBarras, tproduto.CodigoFornecedor, tproduto.Produto, tproduto.Custo, "
    "tproduto.Lucro, tproduto.Venda, tproduto.Qtd, tproduto.DataUltimaCompra, tproduto.Generico, tproduto.Grupo, "
    "tproduto.DescMaximo, tproduto.Impar, tproduto.Obr, tproduto.Durabilidade, tproduto.Validade";

}  // namespace

// The values are positional: their order here must follow the order in which Coringas declares its
// fields.
Coringas Coringas::Le(db::Connection& c) {
  return {lib::RetornaConfiguracao(c, "ProdutoProdutoCoringa"), lib::RetornaConfiguracao(c, "ProdutoMaoDeObraCoringa"),
          lib::RetornaConfiguracao(c, "ProdutoCalcaoCoringa"), lib::RetornaConfiguracao(c, "ProdutoGenericoCoringa"),
          lib::RetornaConfiguracao(c, "ProdutoRegraDesmembramento")};
}

// The empty text leaves first, since it would otherwise equal a setting left empty. If two
// settings hold the same code, the order of the tests decides: labour, then casing, then product.
// The generic code is not classified here.
Coringa Coringas::tipo(const std::string& texto) const {
  if (texto.empty()) return Coringa::Nenhum;
  if (texto == maoDeObra) return Coringa::MaoDeObra;
  if (texto == calcao) return Coringa::Calcao;
  if (texto == produto) return Coringa::Produto;
  return Coringa::Nenhum;
}

// All columns are matched in one statement, so when several products match, the sort picks the
// winner and not the column that matched. With the purchase join that is the product with the
// newest purchase row, whose Obs comes along; the left join keeps products never bought, which
// sort last because their key is null.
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
  // :pC is bound only when the statement names it. Digits too long for 64 bits become -1, and the
  // text can still match by barcode, supplier code or name.
  if (digitos) p.set("pC", rtl::StrToInt64Def(texto, -1));
  auto r = c.query(sql, p);
  if (r.empty()) return std::nullopt;
  return le(r[0], comCompra);
}

// Here the column decides: if "123" is the key of one product and the barcode of another, the key
// wins. Within one column the lowest Controle wins. The last purchase's Obs is not read, so
// obsUltimaCompra stays unfilled, but the photo is.
std::optional<ProdutoItem> LocalizaProdutoPorOrdem(db::Connection& c, const std::string& texto) {
  if (texto.empty()) return std::nullopt;
  // Each column in turn by its own index, one statement a step that answers the row with
  // its photo, the next run only while the ones before found nothing: a code read at the
  // counter is found by the first statement it can match. The four steps in one
  // statement (a subquery each, or a union) cost the server several times one lookup,
  // at every code read.
  const auto passo = [&](const char* coluna, const db::Param& valor) -> std::optional<ProdutoItem> {
    auto r = c.query(std::string("SELECT ") + kColunas + ", tproduto.Foto FROM tproduto WHERE tproduto.Ativo IS NULL AND " +
                         coluna + " = :pV ORDER BY tproduto.Controle LIMIT 1",
                     {{"pV", valor}});
    if (r.empty()) return std::nullopt;
    ProdutoItem lido = le(r[0], false);
    if (!r[0]["Foto"].isNull()) lido.foto = r[0]["Foto"].asString();
    return lido;
  };
  if (lib::ContemSomenteNumeros(texto)) {
    // The key is an int(11): a longer number (a barcode of 10 digits or more) is no key.
    constexpr std::int64_t kMaiorChave = 2147483647;
    const std::int64_t chave = rtl::StrToInt64Def(texto, -1);
    if (chave >= 0 && chave <= kMaiorChave)
      if (auto p = passo("tproduto.Controle", chave)) return p;
    if (auto p = passo("tproduto.CodigoBarras", texto)) return p;
  }
  if (auto p = passo("tproduto.CodigoFornecedor", texto)) return p;
  return passo("tproduto.Produto", texto);
}

std::optional<ProdutoItem> LeProdutoAtivo(db::Connection& c, std::int64_t controle) {
  auto r = c.query(std::string("SELECT ") + kColunas + " FROM tproduto WHERE Ativo IS NULL AND Controle = :pC",
                   {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return le(r[0], false);
}

// The generic wildcard is described by the Obs of its last purchase, which of the lookups here
// only LocalizaProduto fills, and only when titemcompra has the columns for it.
std::string DescricaoNovaLinha(const ProdutoItem& p, const Coringas& k) {
  if (!k.generico.empty() && std::to_string(p.controle) == k.generico) return p.obsUltimaCompra;
  return p.produto;
}

// The built-in list stands in only for a missing row; a stored definition is used as it is, even
// an empty one.
std::string ListaPrecoFixo(db::Connection& c) {
  auto r = c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = 'ProdutoValorFixo' LIMIT 1");
  return r.empty() ? std::string("590165,590166") : r[0]["Definicao"].asString();
}

bool PrecoFixo(const std::string& lista, std::int64_t produto) {
  return lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(std::to_string(produto), lista);
}

// Queries the list at each call; code that tests many products can read it once with
// ListaPrecoFixo and use the other overload.
bool PrecoFixo(db::Connection& c, std::int64_t produto) { return PrecoFixo(ListaPrecoFixo(c), produto); }

std::string LeTipoSistema(db::Connection& c) {
  const std::string tipo = lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema");
  return tipo.empty() ? std::string("1") : tipo;
}

// The two names passed in let each editor use its own settings. `permiteSemEstoque` must not be
// null, while a null `confereDurabilidade` asks for an empty name instead and leaves its field at
// the default. The fixed price list is read apart, through ListaPrecoFixo, which knows the default
// for a missing row.
ConfiguracoesItem LeConfiguracoesItem(db::Connection& c, const char* permiteSemEstoque,
                                      const char* confereDurabilidade) {
  const char* durabilidade = confereDurabilidade ? confereDurabilidade : "";
  auto l = produtos::LeConfiguracoes(
      c, {permiteSemEstoque, durabilidade, "OrcamentoObrigatorioPlaca", "OrcamentoObrigatorioPlacaObsUltimaCompraGenerico",
          "ProdutoGrupoRevisaoGratuita", "DefiniQtdDiasPosVendaRevisaoGratuita", "ProdutoGrupoRetornoDefeito",
          "ObrigatorioIndicarOrigemGrupoRetornoDefeito", "ProdutoDestacaVendaNaoRealizada",
          "DiminuiValorVendaViraDesconto"});
  ConfiguracoesItem k;
  k.permiteSemEstoque = l[permiteSemEstoque];
  if (confereDurabilidade) k.confereDurabilidade = l[durabilidade];
  k.obrigatorioPlaca = l["OrcamentoObrigatorioPlaca"];
  k.placaGenerico = l["OrcamentoObrigatorioPlacaObsUltimaCompraGenerico"];
  k.grupoRevisao = l["ProdutoGrupoRevisaoGratuita"];
  k.diasRevisao = l["DefiniQtdDiasPosVendaRevisaoGratuita"];
  k.grupoDefeito = l["ProdutoGrupoRetornoDefeito"];
  k.indicaOrigemDefeito = l["ObrigatorioIndicarOrigemGrupoRetornoDefeito"];
  k.grupoDestacado = l["ProdutoDestacaVendaNaoRealizada"];
  k.diminuiViraDesconto = l["DiminuiValorVendaViraDesconto"];
  k.precoFixo = ListaPrecoFixo(c);
  return k;
}

std::optional<std::size_t> LinhaDoProduto(const std::vector<ItemDocumento>& itens, std::int64_t produto) {
  for (std::size_t i = 0; i < itens.size(); ++i)
    if (itens[i].codigo == produto) return i;
  return std::nullopt;
}

// Undoes the split made by CompletaLinha: with rows priced 80 and 20, the second being the split
// product, it answers 100 and erases the second row. The first row's own price is left unchanged,
// so the caller has to use the answer. `linha` stays valid because the erased row comes after it;
// an index outside the list throws.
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

// A split needs both an active target product and a cost range of the sold product that holds
// `custo`, limits included. Where ranges touch, the lowest Controle wins: a cost of 50 with 0 to
// 50 (Controle 3) and 50 to 100 (Controle 7) takes the first. Ranges without a Desmembra value are
// ignored.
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

// Answers the index of the inserted row, or nothing when the row was not split. The row's code,
// price and quantity must be set before the call, because the totals and the cost lookup start
// from them.
std::optional<std::size_t> CompletaLinha(db::Connection& c, std::vector<ItemDocumento>& itens, std::size_t linha,
                                         const Coringas& k, bool visualizaMargem, const ProdutoItem* produto) {
  ItemDocumento& i = itens.at(linha);
  CalculaItem(i);
  Decimal custo;
  // A product already read saves the query, but only if it is the one on this row; otherwise its
  // cost would choose the wrong range and margin.
  if (produto && produto->controle == i.codigo) {
    custo = produto->custo;
  } else {
    auto pr = c.query("SELECT Custo FROM tproduto WHERE Controle = :pC", {{"pC", i.codigo}});
    if (pr.empty()) return std::nullopt;  // gone since the lookup: no split, no margin
    custo = pr[0]["Custo"].asDecimal();
  }
  const auto regra = LeRegraDesmembramento(c, i.codigo, custo, k);
  auto margem = [&](ItemDocumento& row, Decimal custoUnit) {
    if (!visualizaMargem) return;
    const Margem m = CalculaMargem(row.total, row.quantidade, custoUnit);
    row.vlrMargem = m.valor;
    row.margem = m.percentual;
  };
  if (!regra) {
    // The product wildcard takes the cost kept on the row itself instead of the registry's.
    margem(i, std::to_string(i.codigo) == k.produto ? i.custoCoringa : custo);
    return std::nullopt;
  }
  const Desmembramento d = Desmembra(i.preco, regra->desmembra);
  i.preco = d.produto;
  // The price has just dropped to the product's share, so the totals are calculated again before
  // the margin, which is taken from row.total.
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
  // The new row must directly follow its source, where ReabreLinha looks for it. The insertion may
  // move the whole vector, so `i` must not be used after this line.
  itens.insert(itens.begin() + static_cast<std::ptrdiff_t>(linha) + 1, novo);
  return linha + 1;
}

// The first rule broken gives the refusal: missing plate, generic product bought for another
// plate, group needing an earlier sale, then the minimum period. The group rules are skipped when
// the plate is empty.
std::optional<Recusa> VerificaGravaItem(db::Connection& c, const ConfiguracoesItem& k, const ProdutoItem& p,
                                        const std::string& placa, const rtl::Date& hoje) {
  if (k.obrigatorioPlaca == "SIM" && placa.empty()) return Recusa{"A Placa tem que ser preenchido."};
  // Group 0 means no group and becomes an empty text, which the tests below never match because
  // they require a filled setting.
  const std::string grupo = p.grupo != 0 ? std::to_string(p.grupo) : std::string();
  if (p.generico && k.placaGenerico == "SIM" &&
      !lib::VerificaSePlacaConstaUltimaCompraGenerico(c, std::to_string(p.controle), placa))
    return Recusa{"Este produto generico se destina a placa que esta na observação da ultima compra."};
  const std::string& revisao = k.grupoRevisao;
  const std::string& defeito = k.grupoDefeito;
  // A lambda, so that the group's name is queried only when a refusal needs it.
  const auto nomeGrupo = [&] { return lib::RetornaValorCampo(c, "Grupo", "tgrupo", "Controle", grupo); };
  const bool ehRevisao = !revisao.empty() && revisao == grupo;
  const bool ehDefeito = !defeito.empty() && defeito == grupo;
  if ((ehRevisao || ehDefeito) && !placa.empty() &&
      c.query("SELECT 1 FROM tvenda WHERE Placa = :pP LIMIT 1", {{"pP", placa}}).empty())
    return Recusa{"O Item do grupo " + nomeGrupo() + " não pode ser lancado para um veiculo que " +
                  "não consta alguma venda realizada anteriormente."};
  const std::string& dias = k.diasRevisao;
  if (ehRevisao && !placa.empty() && !dias.empty()) {
    const std::string ultima = lib::RetornaUltimaDataPlaca(c, "tvenda", placa);
    const auto data = rtl::TryStrToDate(ultima, hoje);
    const int n = rtl::StrToIntDef(dias, 0);
    // The day on which the period ends is already accepted: with 30 days and a last sale on 1
    // March, items are refused up to 30 March and accepted from the 31st. A last date that cannot
    // be read refuses nothing, and a period that is not a number counts as 0 days.
    if (data && hoje < data->addDays(n))
      return Recusa{"O Item do grupo " + nomeGrupo() + " não pode ser lancado para um veiculo em que " +
                    "a ultima venda realizada foi em " + ultima + " ou seja a menos que o periodo minimo de " + dias +
                    " dias."};
  }
  return std::nullopt;
}

}  // namespace vendas

namespace vendas {

// A missing product and a null maximum give the same empty answer, which the discount functions
// receive as it is.
std::optional<Decimal> DescontoMaximoProduto(db::Connection& c, std::int64_t produto) {
  const auto r = c.query("SELECT DescMaximo FROM tproduto WHERE Controle = :pC", {{"pC", produto}});
  if (r.empty() || r[0]["DescMaximo"].isNull()) return std::nullopt;
  return Decimal::parsePlain(r[0]["DescMaximo"].asString());
}

// The maximum is read at each call, so a change in the registry applies to the next discount
// entered; the same holds for the discount by value below.
Desconto DescontoPorPercentualProduto(db::Connection& c, std::int64_t produto, Decimal preco, Decimal quantidade,
                                      Decimal percentual) {
  return DescontoPorPercentual(preco, quantidade, percentual, DescontoMaximoProduto(c, produto));
}

Desconto DescontoPorValorProduto(db::Connection& c, std::int64_t produto, Decimal preco, Decimal quantidade,
                                 Decimal valor) {
  return DescontoPorValor(preco, quantidade, valor, DescontoMaximoProduto(c, produto));
}

// Stops at the first row above its product's maximum and names it in the text. Rows with a zero or
// negative discount are passed over without a query.
std::optional<std::string> RecusaDescontoDasLinhas(db::Connection& c, const std::vector<ItemDocumento>& itens) {
  for (const auto& i : itens) {
    if (!i.desconto.isPositive()) continue;
    const auto maximo = DescontoMaximoProduto(c, i.codigo);
    if (DescontoAcimaDoMaximo(i.subtotal, i.desconto, maximo))
      return TextoDescontoMaximo(TetoDesconto(maximo)) + "\n\nItem: " + i.descricao +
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

// An empty answer means the typed price stands. With a list price of 100 and 90 typed, a user who
// may not lower prices, or a product of the highlighted group, gets 100 back without discount.
// Otherwise 90 stands, unless the setting is "SIM": then ReduzPreco answers the price and discount
// to use. `podeDiminuir` is called only for a price below the list.
std::optional<PrecoDigitado> VerificaPrecoDigitado(const ProdutoItem& p, const ConfiguracoesItem& k, Decimal digitado,
                                                   Decimal quantidade, const std::function<bool()>& podeDiminuir,
                                                   bool confereGrupoDestacado) {
  const Decimal lista = p.venda;
  if (!(digitado < lista)) return std::nullopt;
  const std::string destaca = confereGrupoDestacado ? k.grupoDestacado : std::string();
  if (!podeDiminuir() || (!destaca.empty() && destaca == (p.grupo != 0 ? std::to_string(p.grupo) : std::string())))
    return PrecoDigitado{lista, {}};
  if (k.diminuiViraDesconto != "SIM") return std::nullopt;
  const auto red = ReduzPreco(lista, digitado, quantidade, p.descMaximo);
  return PrecoDigitado{red.preco, red.desconto};
}

// Reads stock and quantity rules at the moment of the call; a product no longer registered gives
// no refusal.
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

// Checks against the stock held in `p`, as it was when the product was looked up, and needs no
// query.
std::optional<Recusa> VerificaQuantidadeProduto(const ProdutoItem& p, Decimal quantidade,
                                                const std::string& permiteSemEstoque) {
  return VerificaQuantidade({p.estoque, p.impar, p.obr}, quantidade, permiteSemEstoque);
}

}  // namespace vendas
