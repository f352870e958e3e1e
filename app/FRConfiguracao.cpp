/*
 * Builds the printed list and the spreadsheet of a registry listing, both from the same
 * acesso::Listagem. InstalaListagens puts two callbacks into the acesso hooks: one reads the
 * company row, lays the list out as a report and previews it, the other writes an xlsx file in the
 * temporary folder and opens it. The report's detail band is filled by a record callback that
 * borrows the listing and a vector of label pointers, so both have to stay alive until the report
 * is prepared.
 */
#include "app/FRConfiguracao.h"

#include <vector>

#include <QDesktopServices>
#include <QUrl>

#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"
#include "platform/db/schema.h"
#include "platform/report/exports.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Column widths (mm) of the 277 mm between the margins of a landscape A4 page, the
// description getting what the others leave.
std::vector<double> larguras(std::size_t n) {
  // The four widths add up to 277. Another count gets equal shares, so 5 columns are 55.4 mm each;
  // with none, the divisor 1 avoids a division by zero and the result is empty.
  if (n == 4) return {20, 60, 130, 67};
  return std::vector<double>(n, 277.0 / static_cast<double>(n ? n : 1));
}

// An empty part takes its separator with it, so a company with a city but no state shows no
// dangling " - ".
std::string junta(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " - " + b;
}

// Column header and detail bands over the rows of `l`; `celulas` receives the labels of
// the detail so the record loop can fill them.
void colunasEDetalhe(report::Report& r, const acesso::Listagem& l, std::vector<report::Label*>& celulas) {
  // One width per column title. The loop below indexes w by the same j, so larguras must return
  // exactly l.colunas.size() values.
  const auto w = larguras(l.colunas.size());
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  double x = 0;
  for (std::size_t j = 0; j < l.colunas.size(); ++j) {
    // Labels are 1 mm narrower than their column, which keeps neighbouring texts apart.
    cab.addLabel({x, 0.5, w[j] - 1, 5}, q(l.colunas[j]), 8, true);
    celulas.push_back(&det.addMemo({x, 0, w[j] - 1, 5}, {}, 8));
    x += w[j];
  }
  cab.addHLine(5.8, 0, 277);
  // The callback keeps references to l and celulas, so the caller must hold both until the report
  // has been prepared.
  r.main.onDataRecord = [&l, &celulas](int n) {
    // Records count from 1: with 3 rows, n = 3 reads index 2 and n = 4 ends the loop. An empty
    // list ends at the first record.
    if (n > static_cast<int>(l.linhas.size())) return false;
    const auto& linha = l.linhas[static_cast<std::size_t>(n - 1)];
    // The labels are reused for each record, so a row with fewer cells than columns has to blank
    // the rest, or the previous row's text would stay.
    for (std::size_t j = 0; j < celulas.size(); ++j)
      celulas[j]->text = j < linha.size() ? q(linha[j]) : QString();
    return true;
  };
}

}  // namespace

EmpresaRelatorio LeEmpresaRelatorio(db::Connection& conn) {
  EmpresaRelatorio e;
  for (const char* c : {"Empresa", "Rua", "Bairro", "Cidade", "Estado", "Telefone"})
    if (!schema::hasColumn("tempresa", c)) return e;
  // The number column is optional. Selecting NULL under the same name keeps the result's shape, so
  // the reads below need no second case.
  const bool numero = schema::hasColumn("tempresa", "Numero");
  auto r = conn.query(std::string("SELECT Empresa, Rua, ") + (numero ? "Numero" : "NULL AS Numero") +
                      ", Bairro, Cidade, Estado, Telefone FROM tempresa WHERE Controle = 1");
  if (r.empty()) return e;
  e.nome = r[0]["Empresa"].asString();
  e.rua = r[0]["Rua"].asString();
  e.numero = r[0]["Numero"].asString();
  e.bairro = r[0]["Bairro"].asString();
  e.cidade = r[0]["Cidade"].asString();
  e.estado = r[0]["Estado"].asString();
  e.telefone = r[0]["Telefone"].asString();
  return e;
}

report::Document TF_RConfiguracao(const acesso::Listagem& l, const EmpresaRelatorio& empresa,
                                  const rtl::DateTime& impresso) {
  report::Report r;
  r.title = q(l.titulo);
  r.page = {297, 210};
  // Without a description the last heading line ends at 23 mm. With one, that line runs from 24 to
  // 29 mm and needs the taller band.
  auto& titulo = r.band(report::BandKind::Title, l.descricao.empty() ? 26 : 31);
  titulo.addLabel({0, 0, 277, 7}, r.title, 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  titulo.addLabel({0, 8, 220, 5}, q(empresa.nome), 9, true);
  const std::string rua = empresa.numero.empty() ? empresa.rua : empresa.rua + ", " + empresa.numero;
  titulo.addLabel({0, 13, 220, 5}, q(junta(rua, empresa.bairro)), 8);
  titulo.addLabel({0, 18, 220, 5},
                  q(junta(empresa.cidade, empresa.estado) + " Tel: " + empresa.telefone), 8);
  titulo.addLabel({220, 8, 57, 5}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impresso)), 8, false,
                  Qt::AlignRight | Qt::AlignVCenter);
  if (!l.descricao.empty()) titulo.addLabel({0, 24, 277, 5}, q(l.descricao), 8);
  std::vector<report::Label*> celulas;
  colunasEDetalhe(r, l, celulas);
  // Room for one 5 mm line per total plus the count. With 3 totals the band is 23 mm high: totals
  // at 2, 7 and 12, the count at 17, ending at 22.
  auto& fim = r.main.band(report::BandKind::Summary, 8 + 5.0 * static_cast<double>(l.totais.size()));
  fim.addHLine(1, 0, 277);
  double y = 2;
  for (const auto& t : l.totais) {
    fim.addLabel({0, y, 277, 5}, q(t), 8, true);
    y += 5;
  }
  fim.addLabel({0, y, 277, 5}, q("Quantidade de Registros: " + std::to_string(l.linhas.size())), 8, true);
  r.showProgress = false;
  // The report and celulas end with this function, so the finished document is returned rather
  // than the report itself.
  return r.prepare();
}

bool GravaPlanilha(const acesso::Listagem& l, const std::filesystem::path& arquivo) {
  const auto lista = [](const std::vector<std::string>& v) {
    QStringList t;
    for (const auto& s : v) t << q(s);
    return t;
  };
  std::vector<QStringList> linhas;
  // Rows go out at their own length; unlike the printed list, short ones are not padded here.
  for (const auto& linha : l.linhas) linhas.push_back(lista(linha));
  std::vector<QString> formatos;
  for (const auto& f : l.formatosData) formatos.push_back(q(f));
  return report::writeXlsxTable(lista(l.colunas), linhas, QString::fromStdString(arquivo.string()), formatos);
}

void InstalaListagens(db::Connection& conn) {
  // conn is held by reference and must outlive the installed hook. The company row is read again
  // for each preview, so an edited address shows up without reinstalling.
  acesso::ImprimeListagem() = [&conn](const acesso::Listagem& l) {
    report::preview(TF_RConfiguracao(l, LeEmpresaRelatorio(conn), rtl::DateTime::now()));
  };
  acesso::ExportaListagem() = [](const acesso::Listagem& l) {
    // The time stamp goes down to milliseconds, for example 20240305_140709045, so repeated
    // exports of one list get separate files instead of colliding with one still open.
    const auto arquivo = os::tempFolder() / (os::safeFileName(l.relatorio) + "_" +
                                             rtl::FormatDateTime("yyyymmdd_hhnnsszzz", rtl::DateTime::now()) +
                                             ".xlsx");
    if (!GravaPlanilha(l, arquivo)) {
      ui::showError("exportar dados para o Excel", "Não foi possível gravar o arquivo " + arquivo.string() + ".");
      return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(arquivo.string())));
  };
}
