/*
 * Builds the printed list of undeposited cheques. ConsultaListaCheques turns the rows into
 * printable text, keeping only the amount as a decimal so it can be summed, and LinhasEmpresaLista
 * reads the header lines. The caller joins both in a ListaCheques with the period and print time.
 * RelatorioCheques lays that out in bands, and PdfListaCheques renders the same document to bytes.
 */
#include "finance/cheques/RListCheque.h"

#include <QBuffer>

#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace cheques {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// A NULL date prints as an empty cell.
std::string data(const db::Field& f) {
  return f.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, f.asDate());
}
}  // namespace

std::vector<LinhaLista> ConsultaListaCheques(db::Connection& c, const TipoCheque& t, const rtl::Date& inicio,
                                             const rtl::Date& fim) {
  const std::string tab = t.tabela, p = t.tabelaPessoa;
  // Table and column names come from the TipoCheque and are spliced in, because SQL cannot bind
  // identifiers; the dates are bound. The entry column is aliased to Entrada so that one reading
  // loop serves both kinds, and the bank's name to NOME_1 so that it does not clash with the
  // person's Nome.
  const std::string sql =
      "SELECT " + tab + ".Controle, " + tab + ".Emitente, " + tab + ".Valor, " + tab + ".BomPara, " + tab +
      ".NumCheque, " + tab + ".Agencia, " + tab + "." + t.entrada + " AS Entrada, " + tab + ".Deposito, " + tab +
      ".Documento, " + tab + ".Numero, " + p + ".Nome, " + "tbancos.NOME AS NOME_1 FROM " +
      tab + " LEFT JOIN " + p + " ON " + tab + "." + t.pessoa + " = " + p + ".Controle" +
      " LEFT JOIN tbancos ON " + tab + ".BancoID = tbancos.ID WHERE " + tab +
      ".Deposito IS NULL AND " + tab + ".BomPara >= :pInicio AND " + tab + ".BomPara <= :pFim ORDER BY " + tab +
      ".BomPara, " + tab + ".Controle";
  std::vector<LinhaLista> r;
  for (const auto& l : c.query(sql, {{"pInicio", inicio}, {"pFim", fim}})) {
    LinhaLista x;
    x.controle = l["Controle"].asString();
    x.nome = l["Nome"].asString();
    x.entrada = data(l["Entrada"]);
    x.bomPara = data(l["BomPara"]);
    x.deposito = data(l["Deposito"]);
    x.documento = l["Documento"].asString();
    x.numero = l["Numero"].asString();
    x.banco = l["NOME_1"].asString();
    x.agencia = l["Agencia"].asString();
    x.numCheque = l["NumCheque"].asString();
    x.emitente = l["Emitente"].asString();
    // A missing amount becomes a default Decimal, the same value the report's total starts from.
    x.valor = l["Valor"].isNull() ? rtl::Decimal{} : l["Valor"].asDecimal();
    r.push_back(x);
  }
  return r;
}

std::vector<std::string> LinhasEmpresaLista(db::Connection& c) {
  const auto e = c.query("SELECT Empresa, Rua, Bairro, Cidade, Estado, Telefone FROM tempresa ORDER BY Controle "
                         "LIMIT 1");
  // Without a company row the result still has three lines, all empty.
  if (e.empty()) return {"", "", ""};
  const auto& l = e[0];
  return {l["Empresa"].asString(), l["Rua"].asString() + " - " + l["Bairro"].asString(),
          l["Cidade"].asString() + " - " + l["Estado"].asString() + " Tel: " + l["Telefone"].asString()};
}

std::string TotalCheques(const rtl::Decimal& v) {
  std::string t = v.display(2);
  // Both tests match only at the start of the text: "0,50" becomes ",50" and "-0,50" becomes
  // "-,50", while "10,50" keeps its zero.
  if (t.rfind("0,", 0) == 0) t.erase(0, 1);
  if (t.rfind("-0,", 0) == 0) t.erase(1, 1);
  return "R$ " + t;
}

report::Document RelatorioCheques(const ListaCheques& d) {
  report::Report r;
  r.title = d.emitidos ? "Listagem de Cheques Emitidos" : "Listagem de Cheques Recebidos";
  r.page = {215.9, 279.4};
  // The column widths of either layout below add up to this figure (16+62+20+20+20+32+25 and
  // 16+82+20+20+32+25), so the amount ends flush with the rules. A changed column has to be
  // balanced by another.
  const double largura = 195;
  // The headings head every page the cheques run over; an empty period shows them under
  // the title.
  const bool vazia = d.linhas.empty();
  auto& titulo = r.band(report::BandKind::Title, vazia ? 40 : 32);
  // At most three company lines are drawn, at 1, 6 and 11, which keeps them above the title at 17;
  // the first is larger and bold.
  for (std::size_t i = 0; i < d.empresa.size() && i < 3; ++i)
    titulo.addLabel({0, 1.0 + 5.0 * static_cast<double>(i), 150, 5}, q(d.empresa[i]), i ? 8 : 10, i == 0);
  titulo.addLabel({0, 17, largura, 7}, r.title, 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  titulo.addLabel({0, 26, 120, 5}, q("Período: " + d.periodo), 8);
  titulo.addLabel({120, 26, largura - 120, 5}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d.impresso)), 8,
                  false, Qt::AlignRight | Qt::AlignVCenter);

  std::vector<const char*> cabecalhos;
  std::vector<double> larguras;
  if (d.emitidos) {
    cabecalhos = {"Código", "Fornecedor", "Saida", "Bom Para", "Depositado", "Origem", "Valor"};
    larguras = {16, 62, 20, 20, 20, 32, 25};
  } else {
    cabecalhos = {"Código", "Cliente", "Entrada", "Bom Para", "Origem", "Valor"};
    larguras = {16, 82, 20, 20, 32, 25};
  }
  auto& colunas = vazia ? titulo : r.main.band(report::BandKind::ColumnHeader, 8);
  // On an empty list the headings sit in the title band: they start at 33.5, below the period line
  // that ends at 31, and their rule falls at 39, inside the band's height of 40.
  const double topo = vazia ? 33.5 : 1.5;
  auto& det = r.main.band(report::BandKind::Detail, 11);
  std::vector<report::Label*> celulas;
  double x = 0;
  for (std::size_t j = 0; j < cabecalhos.size(); ++j) {
    const auto alinha = (j + 1 == cabecalhos.size() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    colunas.addLabel({x, topo, larguras[j] - 1, 5}, cabecalhos[j], 8, true, alinha);
    // The detail cells are created once, empty, and their addresses kept; each record only
    // replaces their text. This relies on the report keeping its labels in place while more are
    // added.
    celulas.push_back(&det.addLabel({x, 0, larguras[j] - 1, 5}, {}, 8, false, alinha));
    x += larguras[j];
  }
  colunas.addHLine(topo + 5.5, 0, largura);
  auto& segunda = det.addLabel({16, 5, largura - 16, 5}, {}, 8);
  if (d.emitidos) det.addHLine(10.5, 0, largura);
  // Records are numbered from 1, and returning false ends the list. The callback refers to d and
  // segunda, so both must still exist when prepare() runs.
  r.main.onDataRecord = [&d, celulas, &segunda](int n) {
    if (n > static_cast<int>(d.linhas.size())) return false;
    const auto& l = d.linhas[static_cast<std::size_t>(n - 1)];
    // The values must follow the order and number of the headings, seven for issued cheques and
    // six for received ones, because the loop below indexes v by cell.
    std::vector<std::string> v{l.controle, l.nome, l.entrada, l.bomPara};
    if (d.emitidos) v.push_back(l.deposito);
    v.push_back(l.documento + " " + l.numero);
    v.push_back(l.valor.display(2));
    for (std::size_t j = 0; j < celulas.size(); ++j) celulas[j]->text = q(v[j]);
    segunda.text = q(l.banco + "   Agencia. " + l.agencia + "   Numero. " + l.numCheque + "   Emitente. " + l.emitente);
    return true;
  };
  // Summed from the data rather than while printing, so the total does not depend on how the
  // records are paged.
  rtl::Decimal total;
  for (const auto& l : d.linhas) total += l.valor;
  auto& fim = r.main.band(report::BandKind::Summary, 10);
  fim.addHLine(1, 0, largura);
  fim.addLabel({100, 2, largura - 100, 5}, q("Total de Cheques: " + TotalCheques(total)), 9, true,
               Qt::AlignRight | Qt::AlignVCenter);
  r.showProgress = false;
  return r.prepare();
}

std::string PdfListaCheques(const ListaCheques& l) {
  QByteArray bytes;
  QBuffer b(&bytes);
  // The buffer writes into bytes, which is declared first and so outlives it.
  b.open(QIODevice::WriteOnly);
  report::writePdf(RelatorioCheques(l), b);
  return bytes.toStdString();
}

}  // namespace cheques
