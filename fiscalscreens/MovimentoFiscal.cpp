/*
 * Gathers the fiscal documents of a period into sections of ready-made text and lays them out as a
 * printable report. ConsultaMovimento does the queries, formatting and sums; MontaMovimento reads
 * just its result and needs no database. Between them a section is a title, headings, rows of
 * cells and optional totals, all matched by position, so a column added in one list has to be
 * added in the others. The layout step flattens the sections into a list of lines and prints them
 * through a single reused band.
 */
#include "fiscalscreens/MovimentoFiscal.h"

#include <QColor>

#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"
#include "screens/CadastroPadrao.h"

namespace configfiscal {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string reais(const rtl::Decimal& d) { return "R$ " + d.display(2); }

std::string data(const db::Field& f) { return TextoDaGrade(f.asString()).toStdString(); }

// An amount that is empty or cannot be parsed becomes a default Decimal, so a bad value does not
// stop the report.
rtl::Decimal valor(const db::Field& f) { return rtl::Decimal::parsePlain(f.asString()).value_or(rtl::Decimal{}); }

}  // namespace

// docFiscal is compared with the database column, while impresso is just printed. An item outside
// 0 to 3 has an empty docFiscal, which ConsultaMovimento takes as no filter.
TipoMovimento TipoDoItem(int item) {
  switch (item) {
    case 0: return {"NF-E", "NF-Eletronica"};
    case 1: return {"NFC-E", "NFC-Eletronico"};
    case 2: return {"CF-E", "CF-Eletronico"};
    case 3: return {"NFS-E", "NFS-Eletronico"};
    default: return {"", "Arrumar seleção"};
  }
}

// Runs four queries with the same period and document filter and adds a section for each that
// finds rows, in print order: sales, counter sales, complementary notes, cancellations.
MovimentoFiscal ConsultaMovimento(db::Connection& c, int item, const rtl::Date& d1, const rtl::Date& d2) {
  MovimentoFiscal m;
  const auto e = c.query("SELECT Empresa, Rua, Bairro, Cidade, Estado, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  // With no company registered the three heading lines stay empty and the report is still made.
  if (!e.empty()) {
    m.empresa = e[0]["Empresa"].asString();
    m.endereco = e[0]["Rua"].asString() + " - " + e[0]["Bairro"].asString();
    m.cidade = e[0]["Cidade"].asString() + " - " + e[0]["Estado"].asString() + " Tel: " + e[0]["Telefone"].asString();
  }
  const TipoMovimento t = TipoDoItem(item);
  m.tipo = t.impresso;
  m.periodo = rtl::DateToStr(d1) + " a  " + rtl::DateToStr(d2);
  db::Params p{{"pD1", d1}, {"pD2", d2}, {"pK", t.docFiscal}};
  // For every kind the condition is left out altogether; comparing DocFiscal with an empty text
  // would look for documents without a kind.
  const std::string tipo = t.docFiscal.empty() ? "" : " AND a.DocFiscal = :pK";

  // Sales and counter sales: the sale's total and, for sales, the document's.
  for (const bool balcao : {false, true}) {
    // Both tables go through the same query. The origin's document and number are matched with
    // DocOrigem and NumOrigem, and as the joins are inner, a sale without a fiscal document or a
    // customer is not listed. The period applies to the fiscal document's date, not the sale's.
    const std::string tab = balcao ? "tbalc" : "tvenda";
    const auto r = c.query("SELECT l.Nome, v.Data AS DataVenda, a.Data, a.DocFiscal, a.NumFiscal, v.Total, a.Total AS "
                           "Total_1 FROM " +
                               tab +
                               " v JOIN tcli l ON v.Cliente = l.Controle JOIN tarquivofiscal a ON v.Documento = "
                               "a.DocOrigem AND v.Numero = a.NumOrigem WHERE a.Data BETWEEN :pD1 AND :pD2" +
                               tipo + " ORDER BY a.NumFiscal",
                           p);
    if (r.empty()) continue;
    SecaoMovimento s;
    s.titulo = balcao ? "LANCAMENTO DE VENDAS BALCÃO" : "LANCAMENTO DE VENDAS";
    s.colunas = {"Cliente", "Data", "Data Fiscal", "Doc.", "Número", "Total"};
    if (!balcao) s.colunas.push_back("Total Fiscal");
    rtl::Decimal total, fiscal;
    for (const auto& l : r) {
      // The cells follow the order of s.colunas; the seventh, the fiscal total, is added below for
      // sales only.
      std::vector<std::string> v{l["Nome"].asString(),      data(l["DataVenda"]), data(l["Data"]),
                                 l["DocFiscal"].asString(), l["NumFiscal"].asString(), reais(valor(l["Total"]))};
      // Sums are kept as Decimal and formatted once at the end, not rebuilt from the printed
      // texts.
      total += valor(l["Total"]);
      if (!balcao) {
        v.push_back(reais(valor(l["Total_1"])));
        fiscal += valor(l["Total_1"]);
      }
      s.linhas.push_back(std::move(v));
    }
    // One entry per column, with blanks under the columns that have no sum, so the amount falls
    // under "Total".
    s.totais = {"Total:", "", "", "", "", reais(total)};
    if (!balcao) s.totais.push_back(reais(fiscal));
    m.secoes.push_back(std::move(s));
  }

  // The recipient of a complementary note is looked up in tforn, not in the customers table used
  // for sales.
  const auto n = c.query(
      "SELECT f.Nome, n.Data AS DataCompl, a.Data, a.DocFiscal, a.NumFiscal, n.Total FROM tcompl n JOIN tforn f ON "
      "n.Destinatario = f.Controle JOIN tarquivofiscal a ON n.Documento = a.DocOrigem AND n.Numero = a.NumOrigem "
      "WHERE a.Data BETWEEN :pD1 AND :pD2" +
          tipo + " ORDER BY a.NumFiscal",
      p);
  if (!n.empty()) {
    SecaoMovimento s;
    s.titulo = "LANCAMENTO DE NOTA COMPLEMENTAR";
    s.colunas = {"Destinatario", "Data", "Data Fiscal", "Doc.", "Número", "Total"};
    rtl::Decimal total;
    for (const auto& l : n) {
      s.linhas.push_back({l["Nome"].asString(), data(l["DataCompl"]), data(l["Data"]), l["DocFiscal"].asString(),
                          l["NumFiscal"].asString(), reais(valor(l["Total"]))});
      total += valor(l["Total"]);
    }
    s.totais = {"Total:", "", "", "", "", reais(total)};
    m.secoes.push_back(std::move(s));
  }

  // Cancellations come from a table of their own with no amount selected, so totais stays empty
  // and MontaMovimento prints just the count for this section.
  const auto k = c.query("SELECT a.Justificativa, a.Data, a.DocFiscal, a.NumFiscal FROM tarquivofiscalcanc a WHERE "
                         "a.Data BETWEEN :pD1 AND :pD2" +
                             tipo + " ORDER BY a.NumFiscal",
                         p);
  if (!k.empty()) {
    SecaoMovimento s;
    s.titulo = "CANCELAMENTOS";
    s.cancelamento = true;
    s.colunas = {"Justificativa", "Data", "Doc.", "Número"};
    for (const auto& l : k)
      s.linhas.push_back({l["Justificativa"].asString(), data(l["Data"]), l["DocFiscal"].asString(),
                          l["NumFiscal"].asString()});
    m.secoes.push_back(std::move(s));
  }
  return m;
}

// Turns the sections into one flat list and prints an item per pass of the detail band. A section
// with three documents and totals takes seven lines: strip, headings, three documents, totals and
// count. With two cancellations and no totals it takes five.
report::Document MontaMovimento(const MovimentoFiscal& m, const rtl::DateTime& impresso) {
  // One line of the body: a section's strip, its column heads, a document, its totals, its count.
  struct Linha {
    enum Tipo { Faixa, Cabecalho, Detalhe, Total, Contagem } tipo;
    std::vector<std::string> textos;
    bool vermelha = false;
  };
  std::vector<Linha> linhas;
  for (const auto& s : m.secoes) {
    linhas.push_back({Linha::Faixa, {s.titulo}, s.cancelamento});
    linhas.push_back({Linha::Cabecalho, s.colunas});
    for (const auto& l : s.linhas) linhas.push_back({Linha::Detalhe, l});
    if (!s.totais.empty()) linhas.push_back({Linha::Total, s.totais});
    linhas.push_back({Linha::Contagem, {"Quantidade de Registros: " + std::to_string(s.linhas.size())}});
  }
  report::Report r;
  r.page = report::PageSetup::a4();
  r.title = QStringLiteral("Relatorio da movimentação Fiscal");
  auto& t = r.band(report::BandKind::Title, 40);
  t.addFrame({0, 0, 190, 38});
  t.addLabel({2, 2, 186, 6}, q(m.empresa), 11, true);
  t.addLabel({2, 8, 186, 5}, q(m.endereco));
  t.addLabel({2, 13, 186, 5}, q(m.cidade));
  t.addLabel({0, 19, 190, 6}, QStringLiteral("Relatorio da movimentação Fiscal"), 12, true, Qt::AlignCenter);
  t.addLabel({2, 26, 90, 5}, q("Imp: " + rtl::DateToStr(impresso.date) + " " + rtl::TimeToStr(impresso.time)));
  t.addLabel({2, 31, 120, 5}, q("Documentos Fiscais selecionados: " + m.tipo));
  t.addLabel({120, 31, 68, 5}, q("Período: " + m.periodo));
  auto& d = r.main.band(report::BandKind::Detail, 5);
  auto& faixa = d.add(std::make_unique<report::Frame>());
  faixa.rect = {0, 0, 190, 5};
  // Each start is the sum of the widths before it, up to 160 + 30 = 190, the width of the frame.
  // The seven columns fit the sales section, the widest; narrower sections use the first ones.
  const double x[] = {0, 55, 75, 95, 110, 130, 160};
  const double w[] = {55, 20, 20, 15, 20, 30, 30};
  std::vector<report::Label*> celulas;
  // The seven labels are created once and rewritten for each line, so the callback has to set
  // every property that varies between line types.
  for (int i = 0; i < 7; ++i) celulas.push_back(&d.addLabel({x[i], 0, w[i], 5}, {}));
  // n counts from 1, and returning false ends the band. The lambda holds references to locals of
  // this function, which is valid because prepare() runs before it returns.
  r.main.onDataRecord = [&](int n) {
    if (n > static_cast<int>(linhas.size())) return false;
    const Linha& l = linhas[static_cast<std::size_t>(n - 1)];
    faixa.visible = l.tipo == Linha::Faixa;
    faixa.fill = l.vermelha ? QColor(Qt::red) : QColor(Qt::blue);
    for (std::size_t i = 0; i < celulas.size(); ++i) {
      report::Label& c = *celulas[i];
      // Cells beyond the line's texts are emptied, or they would still show the previous line's
      // content.
      c.text = i < l.textos.size() ? q(l.textos[i]) : QString();
      c.color = l.tipo == Linha::Faixa ? QColor(Qt::white) : QColor(Qt::black);
      c.font.setBold(l.tipo != Linha::Detalhe);
      // Strip and count lines have a single text, so the first cell takes the full 190 and the
      // others shrink to 0. Other lines get the column widths back.
      c.rect.setWidth(l.tipo == Linha::Faixa || l.tipo == Linha::Contagem ? (i == 0 ? 190 : 0) : w[i]);
      // Cells 5 and 6 hold the amounts and align right, together with their headings and totals.
      c.align = (i >= 5 && l.tipo != Linha::Faixa) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
    }
    return true;
  };
  if (linhas.empty()) r.main.onDataRecord = [](int) { return false; };
  return r.prepare();
}

}  // namespace configfiscal
