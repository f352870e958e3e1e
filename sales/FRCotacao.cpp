/*
 * Turns database rows into printable lists: the quotations a caller's search finds, and counts of
 * sales that have a quotation within a date range. Both entry points set the page, let cabecalho
 * fill the title band from tempresa, turn their query's rows into text in a shared vector and pass
 * it to lista. lista lays out the columns, installs the callback that feeds the detail band, adds
 * the summary lines and prepares the document. The cells are already text by then, so the callback
 * just copies strings into labels.
 */
#include "sales/FRCotacao.h"

#include <memory>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The company heading of every report: name, street and district, city, state and phone,
// the printing time and the caption the opener gives.
void cabecalho(report::Report& r, db::Connection& c, const QString& titulo, const std::string& legenda,
               const rtl::DateTime& impressao) {
  // The row with the lowest Controle supplies the heading when tempresa holds several.
  const auto e = c.query("SELECT Empresa, Rua, Bairro, Cidade, Estado, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  // Without a company row the fields read as empty text, so the captions and separators still
  // print and the report does not fail.
  auto v = [&e](const char* n) { return e.empty() ? std::string() : e[0][n].asString(); };
  auto& t = r.band(report::BandKind::Title, 28);
  t.addLabel({0, 0, 150, 6}, q(v("Empresa")), 12, true);  // QRLabel6
  t.addLabel({150, 0, 40, 4}, q(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impressao)), 7, false,
             Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({0, 6, 190, 4}, q(v("Rua") + " - " + v("Bairro")));                                    // QRLabel7
  t.addLabel({0, 10, 190, 4}, q(v("Cidade") + " - " + v("Estado") + " Tel: " + v("Telefone")));     // QRLabel8
  t.addLabel({0, 15, 190, 6}, titulo, 11, true);
  t.addLabel({0, 22, 190, 4}, q(legenda));  // Teste / QRLabel5
}

// A list of text rows under captions, with the summary lines.
report::Document lista(report::Report& r, const std::vector<QString>& titulos, const std::vector<double>& larguras,
                       std::shared_ptr<std::vector<std::vector<QString>>> linhas,
                       const std::vector<QString>& resumo) {
  // titulos, larguras and the cells of a row are matched by position and read without a bounds
  // check, so larguras and the rows need at least as many entries as titulos.
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 5);
  auto& det = r.main.band(report::BandKind::Detail, 4.5);
  std::vector<report::Label*> campos;
  double x = 0;
  // x is the running sum of the widths and is shared by caption and cell, which keeps them
  // aligned: widths 22, 22 and 24 start at 0, 22 and 44.
  for (std::size_t i = 0; i < titulos.size(); ++i) {
    cab.addLabel({x, 0, larguras[i], 5}, titulos[i], 7, true);
    campos.push_back(&det.addLabel({x, 0, larguras[i], 4.5}, {}, 7));
    x += larguras[i];
  }
  // The callback keeps its own share of linhas, but campos holds plain pointers to labels of the
  // detail band, so it may run only while the report r exists.
  r.main.onDataRecord = [linhas, campos](int n) {
    // Records are counted from 1: with three rows, n = 3 reads index 2 and n = 4 returns false,
    // which ends the list. An empty result ends it at n = 1.
    if (n > static_cast<int>(linhas->size())) return false;
    const auto& l = (*linhas)[static_cast<std::size_t>(n - 1)];
    for (std::size_t i = 0; i < campos.size(); ++i) campos[i]->text = l[i];
    return true;
  };
  // The height follows the number of lines: two lines give 12, with labels at 2 and 7, the second
  // ending exactly at 12.
  auto& s = r.band(report::BandKind::Summary, 5.0 * static_cast<double>(resumo.size()) + 2);
  for (std::size_t i = 0; i < resumo.size(); ++i)
    s.addLabel({0, 2 + 5.0 * static_cast<double>(i), 190, 5}, resumo[i], 8, true);
  return r.prepare();
}

}  // namespace

// The query text and its parameters both come from consulta, whose result must carry the column
// names read below. selecao is printed as the caption and filters nothing.
report::Document ImprimeCotacoes(db::Connection& c, const Consulta& consulta, const std::string& selecao,
                                 const rtl::DateTime& impressao) {
  report::Report r;
  r.page = {297, 210};  // A4 landscape
  r.title = QString::fromUtf8("Listagem da Relação das Cotações");
  cabecalho(r, c, QString::fromUtf8("Listagem da Relação das Cotações"), selecao, impressao);

  auto linhas = std::make_shared<std::vector<std::vector<QString>>>();
  // The cells are pushed in the order of the captions given to lista, so a new column has to go at
  // the same position here, in the captions and in the widths. A null Data prints as a blank cell.
  for (const auto& l : c.query(consulta.sql, consulta.params))
    linhas->push_back({q(l["Nome"].asString()), q(l["Telefone"].asString()), q(l["Celular"].asString()),
                       q(l["Data"].isNull() ? std::string() : rtl::DateToStr(l["Data"].asDate())),
                       q(l["Medida_1"].asString()), q(l["Qtd"].asString()), q(l["modelo"].asString()),
                       q(l["Hora"].asString()), q(l["Celular2"].asString()), q(l["Nome_1"].asString()),
                       q(l["Nome_2"].asString())});
  const auto n = linhas->size();
  // The widths add up to 274, which leaves 23 of the 297 wide page for margins.
  return lista(r,
               {"Nome", "Telefone", "Celular", "Data", "Medida", "Qtd", "Veiculo", "Hora", "Celular 2",
                "Filial Indicada", "Operador"},
               {22, 22, 24, 18, 22, 8, 40, 14, 24, 40, 40}, linhas,
               {"Quantidade de Registros: " + QString::number(n)});
}

report::Document ImprimeCotacaoVenda(db::Connection& c, CotacaoVenda tipo, const rtl::Date& inicial,
                                     const rtl::Date& final_, const rtl::DateTime& impressao,
                                     const std::string& periodo) {
  report::Report r;
  r.page = report::PageSetup::a4();
  const char* titulo = tipo == CotacaoVenda::Local           ? "Listagem cotações local x vendas realizadas"
                       : tipo == CotacaoVenda::Todos         ? "Listagem todas cotações x vendas realizadas"
                                                             : "Listagem cotações telemarketing x vendas realizadas";
  const char* origem = tipo == CotacaoVenda::Local   ? "Cotações local"
                       : tipo == CotacaoVenda::Todos ? "Todas cotações"
                                                     : "Cotações telemarketing";
  r.title = QString::fromUtf8(titulo);
  // periodo replaces just the printed caption; the rows are still chosen by inicial and final_.
  cabecalho(r, c, QString::fromUtf8(titulo),
            std::string("Origem: ") + origem + "   " +
                (periodo.empty() ? "Periodo: " + rtl::DateToStr(inicial) + " a " + rtl::DateToStr(final_) : periodo),
            impressao);
  std::string sql;
  // All three queries return Nome and Total, match quotation to sale on Documento and Numero
  // together, and include both end dates. The first and third use inner joins for the person, so a
  // sale whose salesperson or operator has no record is not counted. The query by origin uses a
  // left join and falls back to the origin's own code when it has no description.
  if (tipo == CotacaoVenda::Local)
    sql = "SELECT tvend.Nome AS Nome, COUNT(*) AS Total FROM tvenda JOIN tvend ON tvend.Controle = tvenda.Vendedor "
          "JOIN tcotacaovenda ON tcotacaovenda.Documento = tvenda.Documento AND tcotacaovenda.Numero = tvenda.Numero "
          "WHERE tcotacaovenda.Origem IS NOT NULL AND tvenda.Data BETWEEN :pDI AND :pDF GROUP BY tvend.Controle, "
          "tvend.Nome ORDER BY Total DESC, tvend.Nome";
  else if (tipo == CotacaoVenda::Todos)
    sql = "SELECT COALESCE(tcotacaovendadesc.Descricao, tcotacaovenda.Origem) AS Nome, COUNT(*) AS Total FROM tvenda "
          "JOIN tcotacaovenda ON tcotacaovenda.Documento = tvenda.Documento AND tcotacaovenda.Numero = tvenda.Numero "
          "LEFT JOIN tcotacaovendadesc ON tcotacaovendadesc.Origem = tcotacaovenda.Origem WHERE tcotacaovenda.Origem "
          "IS NOT NULL AND tvenda.Data BETWEEN :pDI AND :pDF GROUP BY tcotacaovenda.Origem, Nome ORDER BY Total DESC";
  else
    sql = "SELECT toperador.Nome AS Nome, COUNT(*) AS Total FROM tvenda JOIN tcotacaovenda ON tcotacaovenda.Documento "
          "= tvenda.Documento AND tcotacaovenda.Numero = tvenda.Numero JOIN toperador ON toperador.Controle = "
          "tcotacaovenda.Operador WHERE tvenda.Data BETWEEN :pDI AND :pDF GROUP BY toperador.Controle, toperador.Nome "
          "ORDER BY Total DESC, toperador.Nome";
  auto linhas = std::make_shared<std::vector<std::vector<QString>>>();
  // soma adds up the sales while n counts the groups: two rows with totals 5 and 3 print "Total:
  // 8" and "Quantidade de Registros: 2".
  long long soma = 0;
  for (const auto& l : c.query(sql, {{"pDI", inicial}, {"pDF", final_}})) {
    linhas->push_back({q(l["Nome"].asString()), q(l["Total"].asString())});
    soma += l["Total"].asInt();
  }
  const auto n = linhas->size();
  return lista(r, {tipo == CotacaoVenda::Todos ? "Origem" : "Vendedor", "Qtd"}, {150, 40}, linhas,
               {"Total: " + QString::number(soma), "Quantidade de Registros: " + QString::number(n)});
}

}  // namespace vendas
