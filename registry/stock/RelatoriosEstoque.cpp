/*
 * Builds the stock listing, the stock cost per group and the stock movement of a period, as rows
 * of ready text. For the first two, one function writes the SQL from the options and both the
 * on-screen listing and the export run it, so they select the same products in the same order. The
 * movement is first gathered into sections, each with its own columns and footer, and then
 * flattened into a single listing. Nothing here writes to the database.
 */
#include "registry/stock/RelatoriosEstoque.h"

#include <algorithm>

#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/rtl/decimal.h"

using rtl::Decimal;

namespace estoque {

namespace {

// A NULL gives a blank cell, so a missing price can be told from a price of zero.
std::string dinheiro(const db::Field& f) { return f.isNull() ? std::string() : f.asDecimal().display(2); }
std::string dinheiro(Decimal d) { return d.display(2); }
std::string quantidade(const db::Field& f) {
  if (f.isNull()) return {};
  const auto d = f.asDecimal();
  // The shortest form: whole quantities without decimals.
  std::string t = d.edit(3);
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The zeros stop at the comma, which protects those of the whole part: "12,500" gives "12,5",
  // while "10,000" shrinks to "10," and then loses the comma to give "10".
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}
std::string data(const db::Field& f) { return f.isNull() ? std::string() : rtl::DateToStr(f.asDate()); }

// Margin percentage "0.00" of margin over sale value, empty without a sale value.
std::string percentual(Decimal margem, Decimal venda) {
  // Also prevents a division by zero for groups or products whose sale value adds up to nothing.
  if (venda == Decimal()) return {};
  // Multiplies before dividing to keep the precision: a margin of 20 on a sale of 80 is 2000 / 80,
  // that is 25 percent. The base is the sale value, not the cost.
  return margem.times(Decimal::fromInt(100), 4).dividedBy(venda, 4).edit(2);
}

// Whether the connected database has every table (an older one may lack some).
bool tem(db::Connection& c, std::initializer_list<const char*> tabelas) {
  for (const char* t : tabelas)
    if (!schema::tableExists(c, t)) return false;
  return true;
}

}  // namespace

// The text and `p` belong together: the group parameter is set only when its clause is added, so
// the query must run with the same `p`. The LEFT JOIN keeps products without a group, whose group
// name is then blank.
std::string SqlListagemEstoque(const OpcoesListagem& o, db::Params& p) {
  std::string s =
      "Select tproduto.Controle,tproduto.CodigoBarras,tproduto.CodigoFornecedor,tproduto.Produto,tproduto.Qtd,"
      "tproduto.EstMinimo,tproduto.Custo,tproduto.Lucro,tproduto.Venda,tproduto.DataUltimaCompra,tproduto.Local,"
      "tproduto.Grupo,tproduto.Ativo,tgrupo.Controle AS ControleGrupo,tgrupo.Grupo AS NomeGrupo From tproduto LEFT "
      "JOIN tgrupo ON tproduto.Grupo=tgrupo.Controle Where tproduto.Produto IS NOT NULL";
  // An active product is one whose Ativo is NULL, so this is not a test for a value.
  if (o.ativos) s += " And tproduto.Ativo IS NULL";
  if (o.comQtd) s += " And tproduto.Qtd > 0";
  if (!o.todosGrupos) {
    s += " And tproduto.Grupo = :pGrupo";
    p.set("pGrupo", std::int64_t{o.grupo});
  }
  static const char* ordens[] = {"tproduto.Produto", "tproduto.Controle", "tproduto.CodigoBarras",
                                 "tproduto.CodigoFornecedor", "tproduto.Local"};
  // The order comes from a fixed list, as a column name cannot be bound as a parameter. The clamp
  // keeps the index inside it: 9 sorts by Local and -1 by the product name.
  return s + " Order By " + ordens[std::clamp(o.ordem, 0, 4)];
}

// Describes the same options SqlListagemEstoque turns into clauses; a new filter needs its words
// here too. The group name is taken from the options, not looked up.
std::string SubtituloListagem(const OpcoesListagem& o) {
  return std::string("Todos os Produtos") + (o.ativos ? " Ativos" : " Ativos e Inativos") +
         (o.comQtd ? " com Quantidade maior que 0" : " Independente da Quantidade existente") +
         (o.todosGrupos ? " de todos os Grupos" : " somente do Grupo " + o.nomeGrupo);
}

// Headings and cells are assembled in the same three steps, so the optional block must sit at the
// same place in both: nine columns, or twelve when complete.
acesso::Listagem ListagemEstoque(db::Connection& c, const OpcoesListagem& o) {
  acesso::Listagem l;
  l.relatorio = "TF_REstoqueTodos";
  l.titulo = "Relatorio da Listagem do Estoque - " + SubtituloListagem(o);
  l.colunas = {"Controle", "Cod.Barras", "Cod.Fabric.", "Grupo", "Produto", "Qtd", "Min"};
  if (o.completo) l.colunas.insert(l.colunas.end(), {"Custo", "(%)", "Venda"});
  l.colunas.insert(l.colunas.end(), {"Compra", "Local"});
  db::Params p;
  const std::string sql = SqlListagemEstoque(o, p);
  for (const auto& r : c.query(sql, p)) {
    std::vector<std::string> v{r["Controle"].asString(), r["CodigoBarras"].asString(), r["CodigoFornecedor"].asString(),
                               r["NomeGrupo"].asString(), r["Produto"].asString(),     quantidade(r["Qtd"]),
                               quantidade(r["EstMinimo"])};
    if (o.completo) v.insert(v.end(), {dinheiro(r["Custo"]), dinheiro(r["Lucro"]), dinheiro(r["Venda"])});
    v.insert(v.end(), {data(r["DataUltimaCompra"]), r["Local"].asString()});
    l.linhas.push_back(std::move(v));
  }
  return l;
}

// Unlike ListagemEstoque, the number of columns never changes: without the complete option the
// three price columns stay in place with blank headings and cells, so the date and place keep
// their positions.
acesso::Listagem ExportacaoListagemEstoque(db::Connection& c, const OpcoesListagem& o) {
  acesso::Listagem l;
  l.relatorio = "TF_REstoqueTodosSelecao";
  l.titulo = "Relatorio da Listagem do Estoque";
  l.colunas = {"Controle", "Cod. Barras", "Cod. Fabricante", "Grupo", "Produto", "Qtd",
               "Min.",     "Custo",       "%",               "Venda", "Data",    "Local"};
  // Positions 7 to 9 are the cost, the percentage and the sale price; inserting a heading before
  // them means changing these numbers.
  if (!o.completo) l.colunas[7] = l.colunas[8] = l.colunas[9] = "";
  db::Params p;
  const std::string sql = SqlListagemEstoque(o, p);
  for (const auto& r : c.query(sql, p)) {
    const auto d = r["DataUltimaCompra"];
    std::string dia;
    // Year first, so that the exported dates also sort correctly as text. A product never bought
    // keeps an empty cell.
    if (!d.isNull()) dia = rtl::FormatDateTime("yyyy/mm/dd", d.asDate());
    l.linhas.push_back({r["Controle"].asString(), r["CodigoBarras"].asString(), r["CodigoFornecedor"].asString(),
                        r["Grupo"].asString(), r["Produto"].asString(), quantidade(r["Qtd"]),
                        quantidade(r["EstMinimo"]), o.completo ? dinheiro(r["Custo"]) : "",
                        o.completo ? dinheiro(r["Lucro"]) : "", o.completo ? dinheiro(r["Venda"]) : "", dia,
                        r["Local"].asString()});
  }
  return l;
}

// The sums multiply each product before adding: 4 units at 10 and 2 at 5 give a cost of 50. The
// inner join leaves out products without a group, so the totals here can be lower than those of
// the full listing.
std::string SqlCustoEstoque(const OpcoesCusto& o) {
  std::string s =
      "SELECT Sum(tproduto.Qtd * tproduto.Custo) AS Custo,Sum(tproduto.Qtd) AS Qtde,Sum(tproduto.Qtd * tproduto.Venda)"
      " AS Venda,Sum(tproduto.Qtd * tproduto.Venda) - Sum(tproduto.Qtd * tproduto.Custo) AS VlrMargem,tgrupo.Grupo"
      " FROM tproduto,tgrupo Where tproduto.Grupo=tgrupo.Controle";
  if (o.ativos) s += " And tproduto.Ativo IS NULL";
  if (o.comQtd) s += " And tproduto.Qtd > 0";
  // The NULL test is needed because in SQL a NULL compared with <> is not true; without it,
  // products with no item type would vanish from the sums.
  if (o.soRevenda) s += " And (tproduto.TipoItemSped IS NULL OR tproduto.TipoItemSped <> '09 - SERVICOS')";
  static const char* ordens[] = {"Grupo", "Custo DESC", "Venda DESC", "VlrMargem DESC"};
  // The group name is in the GROUP BY next to its key because it is selected without an aggregate.
  // The order names are the aliases given in the select list.
  return s + " GROUP BY tproduto.Grupo,tgrupo.Grupo Order By " + ordens[std::clamp(o.ordem, 0, 3)];
}

std::string SubtituloCusto(const OpcoesCusto& o) {
  return std::string("Todos os Produtos") + (o.ativos ? " Ativos" : " Ativos e Inativos") +
         (o.comQtd ? " com Quantidade maior que 0" : " Independente da Quantidade existente") +
         (o.soRevenda ? " somente do Tipo Item Sped 00 - MERCADORIA PARA REVENDA" : " de todos os Tipo Item Sped");
}

// The totals are added from the decimals of the rows, not from their formatted texts, so no
// rounding of the display enters them.
acesso::Listagem CustoEstoque(db::Connection& c, const OpcoesCusto& o) {
  acesso::Listagem l;
  l.relatorio = "TF_CustoTotal";
  l.titulo = "Custo total do Estoque - " + SubtituloCusto(o);
  l.colunas = {"Grupo", "Qtd."};
  if (o.completo) l.colunas.insert(l.colunas.end(), {"Custo", "Total", "Margem", "( % )"});
  Decimal qtd, custo, venda, margem;
  for (const auto& r : c.query(SqlCustoEstoque(o))) {
    std::vector<std::string> v{r["Grupo"].asString(), quantidade(r["Qtde"])};
    const Decimal cu = r["Custo"].asDecimal(), ve = r["Venda"].asDecimal(), ma = r["VlrMargem"].asDecimal();
    qtd = qtd + r["Qtde"].asDecimal();
    custo = custo + cu;
    venda = venda + ve;
    margem = margem + ma;
    if (o.completo) v.insert(v.end(), {dinheiro(cu), dinheiro(ve), dinheiro(ma), percentual(ma, ve)});
    l.linhas.push_back(std::move(v));
  }
  // The total row fills the six columns of the complete form, so it exists only there. Its
  // percentage is worked out from the totals: margins of 10 on 100 and 90 on 300 give 100 / 400,
  // that is 25 percent, not the 20 that averaging the rows would give.
  if (o.completo)
    l.linhas.push_back({"Total:", qtd.edit(3), "Custo: " + dinheiro(custo), "Total: " + dinheiro(venda),
                        "Valor  Margem: " + dinheiro(margem), "Percentual Margem: " + percentual(margem, venda) + "(%)"});
  return l;
}

// Runs the query of CustoEstoque but always keeps six columns and adds no total row, leaving just
// one row per group.
acesso::Listagem ExportacaoCustoEstoque(db::Connection& c, const OpcoesCusto& o) {
  acesso::Listagem l;
  l.relatorio = "TF_RCustoEstoqueTodosSelecao";
  l.titulo = "Relatorio Custo Total do Estoque";
  l.colunas = {"Grupo", "Qtde", "Custo", "Venda", "VlrMargem", "Margem"};
  for (const auto& r : c.query(SqlCustoEstoque(o))) {
    const Decimal cu = r["Custo"].asDecimal(), ve = r["Venda"].asDecimal(), ma = r["VlrMargem"].asDecimal();
    // The percentage comes back as text and is parsed again to get the display format. It is empty
    // for a group without sale value, so the emptiness test below must come before the
    // dereference.
    const std::string pc = percentual(ma, ve);
    l.linhas.push_back({r["Grupo"].asString(), quantidade(r["Qtde"]), o.completo ? dinheiro(cu) : "",
                        o.completo ? dinheiro(ve) : "", o.completo ? dinheiro(ma) : "",
                        o.completo && !pc.empty() ? Decimal::parseDisplay(pc)->display(2) : ""});
  }
  return l;
}

namespace {

// The keys of `coluna` joined with "," ("0" when there is none), from database values.
std::string listaDeChaves(const db::Result& r, const char* coluna) {
  // Keys are written from integers, so the joined text holds nothing but numbers and commas. NULL
  // and 0 are skipped: 4, NULL, 0 and 9 give "4,9". The "0" for an empty list keeps the IN clause
  // valid, since IN () is a syntax error in MySQL.
  std::string s;
  for (const auto& l : r)
    if (!l[coluna].isNull() && l[coluna].asInt() != 0) s += (s.empty() ? "" : ",") + std::to_string(l[coluna].asInt());
  return s.empty() ? "0" : s;
}

}  // namespace

// Each block tests for its own tables first, so a database without one of them loses that section
// and not the whole report. The order of the blocks is the order of the printed sections, and both
// ends of the period are included.
std::vector<SecaoMovimento> MovimentoEstoque(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim,
                                             bool completo) {
  std::vector<SecaoMovimento> s;
  // Shared by every query that names its parameters dt1 and dt2; the scrap query uses other names
  // and binds its own.
  const db::Params per{{"dt1", inicio}, {"dt2", fim}};
  if (tem(c, {"titemvenda"})) {
    SecaoMovimento v{"Vendas", {"Produto", "Qtd.", "Est. Atual"}, {}, {}};
    if (completo) v.colunas.insert(v.colunas.end(), {"Custo", "Total", "Margem", "( % )"});
    // These sums follow the rows read below. The inner join drops items whose product is no longer
    // registered, so they are missing from the rows and from the footer alike.
    Decimal total, custo, comissao, pv, taxa, margem;
    // The period's items are summed per product by the date's index first; only the
    // products sold are then read, one each.
    for (const auto& r : c.query(
             "SELECT i.CustoReal, i.Total, i.VlrMargem, i.Comissao, i.ComissaoPV, i.VlrTaxaTipoVenda, i.Quantidade,"
             " tproduto.Produto, tproduto.Qtd FROM (SELECT NumMaterial, Sum(CustoReal) AS CustoReal, Sum(Total) AS"
             " Total, Sum(VlrMargem) AS VlrMargem, Sum(Comissao) AS Comissao, Sum(ComissaoPV) AS ComissaoPV,"
             " Sum(VlrTaxaTipoVenda) AS VlrTaxaTipoVenda, Sum(Quantidade) AS Quantidade FROM titemvenda WHERE"
             " Data >= :dt1 AND Data <= :dt2 GROUP BY NumMaterial) i JOIN tproduto ON tproduto.Controle ="
             " i.NumMaterial ORDER BY tproduto.Grupo, tproduto.Marca, tproduto.Controle",
             per)) {
      std::vector<std::string> l{r["Produto"].asString(), quantidade(r["Quantidade"]), quantidade(r["Qtd"])};
      const Decimal t = r["Total"].asDecimal(), m = r["VlrMargem"].asDecimal();
      // These four cells must match the columns added under the same option above.
      if (completo) l.insert(l.end(), {dinheiro(r["CustoReal"]), dinheiro(t), dinheiro(m), percentual(m, t)});
      total = total + t;
      custo = custo + r["CustoReal"].asDecimal();
      comissao = comissao + r["Comissao"].asDecimal();
      pv = pv + r["ComissaoPV"].asDecimal();
      taxa = taxa + r["VlrTaxaTipoVenda"].asDecimal();
      margem = margem + m;
      v.linhas.push_back(std::move(l));
    }
    // The margin shown is the stored one, summed. Commissions and fees are listed beside it and
    // are not subtracted here.
    if (completo)
      v.rodape = {"Total: " + dinheiro(total),
                  "Custo: " + dinheiro(custo),
                  "Comissão: " + dinheiro(comissao),
                  "Personalizada: " + dinheiro(pv),
                  "Taxa Tipo Venda: " + dinheiro(taxa),
                  "Valor  Margem: " + dinheiro(margem),
                  "Percentual Margem: " + percentual(margem, total) + "(%)"};
    s.push_back(std::move(v));

    // Nested in the sales block because it starts from the items sold. A scrap rule can point to a
    // product, a group or a measure, so it takes three steps: what was sold, which scrap products
    // those sales lead to, and their stock.
    if (tem(c, {"tprodutosuccar"})) {
      // Only items whose MovSucata is filled and not '0' count. Group and measure are fetched as
      // well, since the next query matches rules on each of the three.
      const auto vendidos = c.query(
          "SELECT tproduto.Controle,tproduto.Grupo,tproduto.Medida FROM tproduto,titemvenda WHERE "
          "titemvenda.NumMaterial=tproduto.Controle AND titemvenda.Data>=:pDI AND titemvenda.Data<=:pDF AND "
          "titemvenda.MovSucata IS NOT NULL AND titemvenda.MovSucata <> '0' GROUP BY "
          "tproduto.Controle,tproduto.Grupo,tproduto.Medida,tproduto.Marca ORDER BY tproduto.Grupo,tproduto.Marca,"
          "tproduto.Controle",
          {{"pDI", inicio}, {"pDF", fim}});
      // The kind is tested with each list because the same number can be a product, a group and a
      // measure at once.
      const auto sucatas = c.query(
          "SELECT ProdutoSucata FROM tprodutosuccar WHERE (Tipo = 'Produto' AND Codigo IN (" +
          listaDeChaves(vendidos, "Controle") + ")) OR (Tipo = 'Grupo' AND Codigo IN (" +
          listaDeChaves(vendidos, "Grupo") + ")) OR (Tipo = 'Medida' AND Codigo IN (" +
          listaDeChaves(vendidos, "Medida") + ")) GROUP BY ProdutoSucata");
      // Shows the stock as it is now, not the scrap gained in the period.
      SecaoMovimento e{"Estoque Sucata", {"Produto", "Est. Atual"}, {}, {}};
      for (const auto& r : c.query("SELECT Produto,Qtd FROM tproduto WHERE Controle IN (" +
                                   listaDeChaves(sucatas, "ProdutoSucata") + ") ORDER BY Grupo,Medida"))
        e.linhas.push_back({r["Produto"].asString(), quantidade(r["Qtd"])});
      s.push_back(std::move(e));
    }
  }
  // Purchases and complementary notes differ only in the table and in the names of the cost and
  // product columns. These names are joined into the SQL, so pass fixed names only, never typed
  // text. The cost and total columns are always shown; `completo` decides just the footer.
  const auto compraLike = [&](const char* titulo, const char* itens, const char* custo, const char* produto) {
    SecaoMovimento m{titulo, {"Produto", "Qtd.", "Est. Atual", "Custo", "Total"}, {}, {}};
    Decimal total;
    const std::string t = itens;
    // Summed per product first, as the sales.
    for (const auto& r : c.query("SELECT i.Custo, i.Total, i.Quantidade, tproduto.Produto, tproduto.Qtd FROM (SELECT " +
                                     std::string(produto) + " AS Produto, Sum(" + custo + ") AS Custo, Sum(Total) AS"
                                     " Total, Sum(Quantidade) AS Quantidade FROM " + t + " WHERE Data >= :dt1 AND"
                                     " Data <= :dt2 GROUP BY " + produto + ") i JOIN tproduto ON tproduto.Controle ="
                                     " i.Produto ORDER BY tproduto.Grupo, tproduto.Marca, tproduto.Controle",
                                 per)) {
      total = total + r["Total"].asDecimal();
      m.linhas.push_back({r["Produto"].asString(), quantidade(r["Quantidade"]), quantidade(r["Qtd"]),
                          dinheiro(r["Custo"]), dinheiro(r["Total"])});
    }
    if (completo) m.rodape = {"Total: " + dinheiro(total)};
    s.push_back(std::move(m));
  };
  if (tem(c, {"titemcompra"})) compraLike("Compras", "titemcompra", "PrecoCusto", "Produto");
  if (tem(c, {"titemcompl"})) compraLike("Notas Complementares", "titemcompl", "Custo", "NumMaterial");
  // The sale items are needed too, as the name of the wrong product is read from them.
  if (tem(c, {"tinversao", "titemvenda"})) {
    // The LEFT JOINs keep an inversion whose sale item or right product is not found, with a blank
    // name. The sale item is matched by material and sale number together, and the period is that
    // of the inversion, not of the sale.
    SecaoMovimento m{"Inversões de Produto", {"Produto Errado", "Qtd. Invertida", "Produto Certo"}, {}, {}};
    for (const auto& r : c.query(
             "SELECT titemvenda.Produto AS ProdutoErrado,tinversao.Quantidade,tproduto.Produto AS ProdutoCerto FROM "
             "tinversao LEFT JOIN titemvenda ON tinversao.NumMaterialErrado=titemvenda.NumMaterial AND "
             "tinversao.NumOrigem=titemvenda.Numero LEFT JOIN tproduto ON tinversao.NumMaterialCerto=tproduto.Controle"
             " Where tinversao.Emissao>=:dt1 And tinversao.Emissao<=:dt2",
             per))
      m.linhas.push_back(
          {r["ProdutoErrado"].asString(), quantidade(r["Quantidade"]), r["ProdutoCerto"].asString()});
    s.push_back(std::move(m));
  }
  if (tem(c, {"tinv", "titeminv", "titemvenda"})) {
    // Here the header in tinv holds the date and the wrong product, while quantity and right
    // product come from titeminv, so one header with three items gives three rows. The period test
    // on tinv drops items without a header, despite the LEFT JOIN.
    SecaoMovimento m{"Inversões Especiais", {"Produto Errado", "Qtd. Invertida", "Produto Certo"}, {}, {}};
    for (const auto& r : c.query(
             "SELECT titemvenda.Produto AS ProdutoErrado,titeminv.Quantidade,tproduto.Produto AS ProdutoCerto FROM "
             "titeminv LEFT JOIN tinv ON titeminv.Numero=tinv.Numero LEFT JOIN titemvenda ON "
             "tinv.NumMaterialErrado=titemvenda.NumMaterial AND tinv.NumOrigem=titemvenda.Numero LEFT JOIN tproduto "
             "ON titeminv.NumMaterial=tproduto.Controle Where tinv.Emissao>=:dt1 And tinv.Emissao<=:dt2",
             per))
      m.linhas.push_back(
          {r["ProdutoErrado"].asString(), quantidade(r["Quantidade"]), r["ProdutoCerto"].asString()});
    s.push_back(std::move(m));
  }
  // Emptiness is judged by the rows alone, so a complete sales section with no sales goes too,
  // although its footer of zeros was filled. The remaining sections keep their order.
  s.erase(std::remove_if(s.begin(), s.end(), [](const SecaoMovimento& x) { return x.linhas.empty(); }), s.end());
  return s;
}

// Turns the sections into one table: title, headings, rows and then the footer, one text per row.
// The rows arrive already formatted and are copied as they are.
acesso::Listagem ListagemMovimento(const std::vector<SecaoMovimento>& secoes, const rtl::Date& inicio,
                                   const rtl::Date& fim) {
  acesso::Listagem l;
  l.relatorio = "TF_RMovEstoqueTodos";
  l.titulo = "Relatorio de Toda a Movimentação Integral do Estoque - Período: " + rtl::DateToStr(inicio) + " a " +
             rtl::DateToStr(fim);
  std::size_t largura = 1;
  // The widest section sets the width, starting from 1 so that even an empty list has a column.
  // With sections of seven and two columns, every row gets seven cells.
  for (const auto& s : secoes) largura = std::max(largura, s.colunas.size());
  // The listing's own headings stay blank because each section brings its headings as an ordinary
  // row.
  l.colunas.assign(largura, "");
  const auto linha = [&](std::vector<std::string> v) {
    // Pads short rows with blanks, but would also cut a row longer than the widest headings, so a
    // section's rows must not have more cells than its columns.
    v.resize(largura);
    l.linhas.push_back(std::move(v));
  };
  for (const auto& s : secoes) {
    linha({s.titulo});
    linha(s.colunas);
    for (const auto& r : s.linhas) linha(r);
    for (const auto& r : s.rodape) linha({r});
  }
  return l;
}

}  // namespace estoque
