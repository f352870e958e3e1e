/*
 * Builds the purchase reports as an acesso::Listagem: columns, text rows, totals and title. kDefs
 * holds the fixed texts of each report; RelatorioDoTitulo goes from a filter form's heading to the
 * report, and AssuntoDoRelatorio tells what must be chosen first. MontaRelatorioCompra then runs
 * the query for the period. Reports with a line per purchase go through porCompra, most of those
 * with a line per item through porItem, and the group reports have queries of their own. Totals
 * are added up from the rows read, not asked from the database.
 */
#include "finance/compras/RelatoriosCompra.h"

#include <map>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"

namespace compras {

namespace {

using rtl::Decimal;

std::string data(const rtl::Date& d) { return rtl::FormatDateTime(rtl::kShortDateFormat, d); }
// For cells of a row, with two decimals. Totals go through TotalRelatorio instead, which prints
// values below one differently.
std::string moeda(const db::Field& f) { return "R$ " + f.asDecimal().display(2); }

// The fixed texts of one report. `titulo` doubles as the search key of RelatorioDoTitulo, so
// changing it also changes which heading finds the report. An empty `assunto` means the report
// needs nothing chosen.
struct Def {
  const char* titulo;        // the heading of the filter form
  const char* relatorio;     // the report form
  const char* tituloLista;   // the report's title
  const char* assunto;       // what it needs chosen
};
// Each report needs an entry here, because the lookups use at(), which throws for a missing key.
// Headings must differ from one another, as the search by heading stops at the first match.
const std::map<RelatorioCompra, Def> kDefs{
    {RelatorioCompra::Dia, {"Compras do Dia", "TF_RCompraDiaPadrao", "Listagem todas as Compras do Dia", ""}},
    {RelatorioCompra::FornecedorPadrao,
     {"Compras por Fornecedor Padrão", "TF_RCompraFornecedorPadrao", "Listagem todas as Compras unico Fornecedor padrão",
      "Fornecedor"}},
    {RelatorioCompra::FornecedorDetalhe,
     {"Compras por Fornecedor Detalhe", "TF_RCompraFornecedorDetalhe",
      "Listagem todas as Compras unico Fornecedor detalhe", "Fornecedor"}},
    {RelatorioCompra::CompradorPadrao,
     {"Compras por Comprador Padrão", "TF_RCompraCompradorPadrao", "Listagem todas as Compras unico Comprador",
      "Comprador"}},
    {RelatorioCompra::ProdutoTodos,
     {"Compras por Produto Todos", "TF_RCompraProdutoTodos", "Listagem todas as Compras todos os Produtos", ""}},
    {RelatorioCompra::ProdutoDetalhe,
     {"Compras por Produto Detalhe", "TF_RCompraProdutoDetalhe", "Listagem todas as Compras unico Produto detalhe",
      "Produto"}},
    {RelatorioCompra::GrupoAninhado,
     {"Compras por Grupo Aninhado", "TF_RCompraGrupoAninhado", "Listagem todas as Compras por Grupo Aninhado", ""}},
    {RelatorioCompra::GrupoDetalhe,
     {"Compras por Grupo Detalhe", "TF_RCompraGrupoDetalhe", "Listagem todas as Compras por Grupo Detalhe", "Grupo"}},
    {RelatorioCompra::GrupoComparativo,
     {"Compras por Grupo Comparativo", "TF_RCompraGrupoComparativo", "Listagem da Relação das Compras", ""}},
};

// The statement passed in must take its key as :pC and name its result column Nome, which is why
// the group query uses an alias. A key that no longer exists gives an empty name, and the report
// is still built.
std::string nomeDe(db::Connection& c, const char* sql, std::int64_t chave) {
  const auto r = c.query(sql, {{"pC", chave}});
  return r.empty() ? std::string() : r[0]["Nome"].asString();
}

// A purchase per line: `primeira` the first column's caption and field.
void porCompra(db::Connection& c, acesso::Listagem& l, const std::string& condicao, const db::Params& p,
               const char* primeira, const char* campo) {
  // `campo` must be one of the two name aliases of the query, Fornecedor or Comprador. `condicao`
  // is glued on after the date test, so it has to begin with " AND"; the chosen key travels as the
  // parameter :pC and not in the text.
  l.colunas = {primeira, "Data", "Doc.", "Número", "Doc. Fiscal", "Núm. Fiscal", "Total"};
  // Both ends of the period are included. The LEFT JOINs keep a purchase whose supplier or buyer
  // is no longer registered, so it still counts in the total, with no name to show.
  const auto r = c.query("SELECT tforn.Nome AS Fornecedor, tcomp.Nome AS Comprador, tcompras.Data, tcompras.Documento, "
                         "tcompras.Numero, tcompras.DocFiscal, tcompras.NumFiscal, tcompras.Total FROM tcompras LEFT "
                         "JOIN tforn ON tforn.Controle = tcompras.Fornecedor LEFT JOIN tcomp ON tcomp.Controle = "
                         "tcompras.Comprador WHERE tcompras.Data >= :pDI AND tcompras.Data <= :pDF" +
                             condicao + " ORDER BY tcompras.Data, tcompras.Numero",
                         p);
  Decimal soma;
  for (const auto& x : r) {
    // Adds the stored values, not the formatted text, so rounding for display does not build up in
    // the total.
    soma += x["Total"].asDecimal();
    l.linhas.push_back({x[campo].asString(), data(x["Data"].asDate()), x["Documento"].asString(),
                        x["Numero"].asString(), x["DocFiscal"].asString(), x["NumFiscal"].asString(),
                        moeda(x["Total"])});
  }
  l.totais = {"Total: " + TotalRelatorio(soma)};
}

// An item per line, joined to its purchase by the purchase's whole key.
void porItem(db::Connection& c, acesso::Listagem& l, const std::string& condicao, const db::Params& p,
             bool fornecedorPrimeiro) {
  l.colunas = {"Produto", "Data", "Doc.", "Número", "Doc. Fiscal", "Núm. Fiscal", "Valor", "Qtd", "Desc.", "Total"};
  // The extra column goes to the front, which moves the product from position 0 to position 1.
  // Each row below has to make the same move or its cells would fall under the wrong captions.
  if (fornecedorPrimeiro) l.colunas.insert(l.colunas.begin(), "Fornecedor");
  // All three key parts are needed in the join: a number used by two suppliers would otherwise
  // pair each item with both purchases and count it twice. An item without its purchase is left
  // out, because this join is an inner one.
  const auto r = c.query(
      "SELECT tforn.Nome AS Fornecedor, i.Obs, i.Data, i.Documento, i.Numero, tcompras.DocFiscal, tcompras.NumFiscal, "
      "i.PrecoCusto, i.Quantidade, i.VlrDesconto, i.Total FROM titemcompra i JOIN tcompras ON tcompras.Documento = "
      "i.Documento AND tcompras.Numero = i.Numero AND tcompras.Fornecedor = i.Fornecedor LEFT JOIN tforn ON "
      "tforn.Controle = i.Fornecedor WHERE i.Data >= :pDI AND i.Data <= :pDF" +
          condicao + " ORDER BY i.Data, i.Numero, i.Controle",
      p);
  Decimal soma;
  for (const auto& x : r) {
    soma += x["Total"].asDecimal();
    // The cells follow the order of `colunas`; a column added or moved there must be added or
    // moved here too.
    std::vector<std::string> linha{x["Obs"].asString(),          data(x["Data"].asDate()),
                                   x["Documento"].asString(),    x["Numero"].asString(),
                                   x["DocFiscal"].asString(),    x["NumFiscal"].asString(),
                                   moeda(x["PrecoCusto"]),       x["Quantidade"].asDecimal().shortest(),
                                   moeda(x["VlrDesconto"]),      moeda(x["Total"])};
    if (fornecedorPrimeiro) linha.insert(linha.begin(), x["Fornecedor"].asString());
    l.linhas.push_back(std::move(linha));
  }
  l.totais = {"Total: " + TotalRelatorio(soma)};
}

}  // namespace

std::string TotalRelatorio(const Decimal& v) {
  std::string t = v.display(2);
  // The summary mask has no digit before the comma that must print.
  if (t.rfind("0,", 0) == 0) t.erase(0, 1);
  else if (t.rfind("-0,", 0) == 0) t.erase(1, 1);
  return "R$ " + t;
}

// The heading has to match exactly, accents and case included; anything else answers nullopt.
std::optional<RelatorioCompra> RelatorioDoTitulo(const std::string& titulo) {
  for (const auto& [r, d] : kDefs)
    if (titulo == d.titulo) return r;
  return std::nullopt;
}

std::string AssuntoDoRelatorio(RelatorioCompra r) { return kDefs.at(r).assunto; }

// The meaning of `chave` depends on the report: a supplier, a buyer, a product or a group. Reports
// covering everything do not filter by it, so its value has no effect there.
acesso::Listagem MontaRelatorioCompra(db::Connection& c, RelatorioCompra r, std::int64_t chave, const rtl::Date& inicio,
                                      const rtl::Date& fim) {
  const Def& d = kDefs.at(r);
  acesso::Listagem l;
  l.relatorio = d.relatorio;
  // One parameter set serves all the queries; those of the reports without a choice simply do not
  // mention :pC.
  db::Params p{{"pDI", inicio}, {"pDF", fim}, {"pC", chave}};
  std::string assunto;
  // Each case sets `assunto` for the title and fills columns, rows and totals. There is no
  // default, so a new report needs a case here as well as an entry in kDefs.
  switch (r) {
    case RelatorioCompra::Dia:
      assunto = "Todas as Compras";
      porCompra(c, l, "", p, "Fornecedor", "Fornecedor");
      break;
    case RelatorioCompra::FornecedorPadrao:
      assunto = "Fornecedor: " + nomeDe(c, "SELECT Nome FROM tforn WHERE Controle = :pC", chave);
      porCompra(c, l, " AND tcompras.Fornecedor = :pC", p, "Comprador", "Comprador");
      break;
    case RelatorioCompra::CompradorPadrao:
      assunto = "Comprador: " + nomeDe(c, "SELECT Nome FROM tcomp WHERE Controle = :pC", chave);
      porCompra(c, l, " AND tcompras.Comprador = :pC", p, "Fornecedor", "Fornecedor");
      break;
    case RelatorioCompra::FornecedorDetalhe:
      assunto = "Fornecedor: " + nomeDe(c, "SELECT Nome FROM tforn WHERE Controle = :pC", chave);
      porItem(c, l, " AND i.Fornecedor = :pC", p, false);
      break;
    case RelatorioCompra::ProdutoDetalhe:
      // The rows must be read before the subject: the product's name is taken from the first of
      // them. It sits at index 1 because this call puts the supplier first, and an empty period
      // leaves the name blank.
      porItem(c, l, " AND i.Produto = :pC", p, true);
      assunto = "Produto: " + (l.linhas.empty() ? std::string() : l.linhas[0][1]);
      break;
    case RelatorioCompra::ProdutoTodos:
      assunto = "Todos os Produtos";
      porItem(c, l, "", p, false);
      break;
    // Filters by the group recorded on the item itself, not the one the product has now. No
    // purchase is joined, so the fiscal columns are missing, and the quantity is totalled too
    // because the lines belong to one group.
    case RelatorioCompra::GrupoDetalhe: {
      assunto = "Grupo: " + nomeDe(c, "SELECT Grupo AS Nome FROM tgrupo WHERE Controle = :pC", chave);
      l.colunas = {"Produto", "Data", "Doc.", "Numero", "Valor", "Qtd", "Desc.", "Total"};
      const auto q = c.query("SELECT Obs, Data, Documento, Numero, PrecoCusto, Quantidade, VlrDesconto, Total FROM "
                             "titemcompra WHERE Grupo = :pC AND Data >= :pDI AND Data <= :pDF ORDER BY Data, Numero, "
                             "Controle",
                             p);
      Decimal qtd, soma;
      for (const auto& x : q) {
        qtd += x["Quantidade"].asDecimal();
        soma += x["Total"].asDecimal();
        l.linhas.push_back({x["Obs"].asString(), data(x["Data"].asDate()), x["Documento"].asString(),
                            x["Numero"].asString(), moeda(x["PrecoCusto"]), x["Quantidade"].asDecimal().shortest(),
                            moeda(x["VlrDesconto"]), moeda(x["Total"])});
      }
      l.totais = {"Qtd. Total.: " + qtd.shortest(), "Valor Total.: " + TotalRelatorio(soma)};
      break;
    }
    case RelatorioCompra::GrupoAninhado: {
      assunto = "Todos os Grupos";
      l.colunas = {"Grupo:", "Total"};
      // One row per group, largest total first. Items whose group is not in tgrupo are dropped by
      // the inner join, so the total covers the groups listed and can be lower than that of the
      // other reports.
      const auto q = c.query("SELECT tgrupo.Grupo AS Nome, SUM(i.Total) AS Total, SUM(i.Quantidade) AS Quantidade FROM "
                             "titemcompra i JOIN tgrupo ON tgrupo.Controle = i.Grupo WHERE i.Data >= :pDI AND i.Data "
                             "<= :pDF GROUP BY i.Grupo ORDER BY Total DESC",
                             p);
      Decimal soma;
      for (const auto& x : q) {
        soma += x["Total"].asDecimal();
        l.linhas.push_back({x["Nome"].asString(), moeda(x["Total"])});
      }
      l.totais = {"Total: " + TotalRelatorio(soma)};
      break;
    }
    case RelatorioCompra::GrupoComparativo: {
      assunto = "Todos Comparativo";
      l.colunas = {"Grupo:", "Total Vendido", "Total Comprado", "Diferença"};
      // Purchases and sales are summed each on its own before they meet, so neither is
      // counted once per row of the other.
      const auto q = c.query(
          "SELECT tgrupo.Grupo AS GrupoNome, SUM(cp.Total) AS TotalComprado, SUM(cp.Quantidade) AS QuantidadeComprada, "
          "SUM(vd.Total) AS TotalVendido, SUM(vd.Quantidade) AS QuantidadeVendida FROM tgrupo LEFT JOIN (SELECT Grupo, "
          "SUM(Total) AS Total, SUM(Quantidade) AS Quantidade FROM titemcompra WHERE Data >= :pDI AND Data <= :pDF GROUP "
          "BY Grupo) cp ON cp.Grupo = tgrupo.Controle LEFT JOIN (SELECT Grupo, SUM(Total) AS Total, SUM(Quantidade) AS "
          "Quantidade FROM titemvenda WHERE Data >= :pDI AND Data <= :pDF GROUP BY Grupo) vd ON vd.Grupo = "
          "tgrupo.Controle WHERE cp.Grupo IS NOT NULL OR vd.Grupo IS NOT NULL GROUP BY tgrupo.Grupo ORDER BY "
          "TotalComprado DESC",
          p);
      Decimal vendido, comprado;
      for (const auto& x : q) {
        vendido += x["TotalVendido"].asDecimal();
        comprado += x["TotalComprado"].asDecimal();
        // A group with movement on one side only has a null on the other, shown as a blank cell so
        // that it is not read as a sum that came to zero.
        l.linhas.push_back({x["GrupoNome"].asString(), x["TotalVendido"].isNull() ? "" : moeda(x["TotalVendido"]),
                            x["TotalComprado"].isNull() ? "" : moeda(x["TotalComprado"]), ""});
      }
      l.totais = {"Total: Vendido " + TotalRelatorio(vendido) + "   Comprado " + TotalRelatorio(comprado)};
      break;
    }
  }
  // Composed last because `assunto` is known only after the switch, and for the product report
  // only after its rows were read.
  l.titulo = std::string(d.tituloLista) + " - " + assunto + " - Período: " + data(inicio) + " a " + data(fim);
  return l;
}

}  // namespace compras
