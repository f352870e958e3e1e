/*
 * Lays out a list of closed days on a landscape A4 page and turns the result into PDF bytes. The
 * columns are picked from the data first, then measured to settle one type size and the widths,
 * and only then are the header, detail and summary bands placed, because all three share those
 * positions. The detail labels start empty and a callback fills them record by record, so the data
 * and the label list must stay alive until the report has been prepared.
 */
#include "finance/ponto/RPontoFechamentoJornada.h"

#include <QBuffer>

#include <algorithm>
#include <functional>

#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace ponto {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

report::Document TF_RPontoFechamentoJornada(const Relatorio& d) {
  report::Report r;
  r.title = q(d.titulo);
  r.page = {297, 210};
  auto& titulo = r.band(report::BandKind::Title, 30);
  // At most three company lines are printed, at heights 1, 6 and 11; the first is bold and one
  // size larger. Further entries are ignored.
  for (std::size_t i = 0; i < d.empresa.size() && i < 3; ++i)
    titulo.addLabel({0, 1.0 + 5.0 * static_cast<double>(i), 220, 5}, q(d.empresa[i]), i ? 8 : 9, i == 0);
  titulo.addLabel({0, 16, 277, 7}, q(d.titulo), 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  titulo.addLabel({0, 24, 277, 5}, q(d.filtro), 8);
  std::string imp;
  if (d.data.rotulo) imp = "Imp: ";
  // The "Imp: " prefix and the date source are independent settings: a fixed text can print
  // without the prefix, and the system date with it.
  if (d.data.sistema)
    imp += rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d.impresso);
  else
    imp += d.data.fixa;
  titulo.addLabel({200, 1, 77, 5}, q(imp), 8, false, Qt::AlignRight | Qt::AlignVCenter);

  // The columns: the day, the pairs the listed days hold (the first two always) and the
  // worked and expected times.
  struct Coluna {
    std::string cabecalho;
    // Returns a reference into the row, not a copy. The lambdas below therefore spell out their
    // return type: a deduced one would yield a temporary string and leave the reference dangling.
    std::function<const std::string&(const LinhaRelatorio&)> valor;
    bool centro = false;
  };
  std::vector<Coluna> colunas{{"Data", [](const LinhaRelatorio& l) -> const std::string& { return l.data; }},
                              {"Dia Semana", [](const LinhaRelatorio& l) -> const std::string& { return l.diaSemana; }},
                              {"Tipo Jornada", [](const LinhaRelatorio& l) -> const std::string& { return l.tipoJornada; }},
                              {"Tipo Horario", [](const LinhaRelatorio& l) -> const std::string& { return l.tipoHorario; }},
                              {"Funcionario", [](const LinhaRelatorio& l) -> const std::string& { return l.nome; }}};
  // Indexed as [pair][side], side 0 being the entry and side 1 the exit, so one loop can serve all
  // the pairs.
  const std::string LinhaRelatorio::*pares[5][2] = {{&LinhaRelatorio::e1, &LinhaRelatorio::s1},
                                                    {&LinhaRelatorio::e2, &LinhaRelatorio::s2},
                                                    {&LinhaRelatorio::e3, &LinhaRelatorio::s3},
                                                    {&LinhaRelatorio::e4, &LinhaRelatorio::s4},
                                                    {&LinhaRelatorio::e5, &LinhaRelatorio::s5}};
  for (int k = 0; k < 5; ++k) {
    // One filled half in one day is enough to bring in both columns of the pair. Captions keep the
    // pair's own number: if only pair 5 is used beyond the first two, "Entrada 05" follows "Saida
    // 02".
    const bool usado = k < 2 || std::any_of(d.linhas.begin(), d.linhas.end(), [&](const LinhaRelatorio& l) {
                         return !(l.*pares[k][0]).empty() || !(l.*pares[k][1]).empty();
                       });
    if (!usado) continue;
    const std::string n = (k < 9 ? "0" : "") + std::to_string(k + 1);
    for (int lado = 0; lado < 2; ++lado) {
      const auto campo = pares[k][lado];
      colunas.push_back({(lado ? "Saida " : "Entrada ") + n,
                         [campo](const LinhaRelatorio& l) -> const std::string& { return l.*campo; }});
    }
  }
  colunas.push_back({"Qtd Realizada", [](const LinhaRelatorio& l) -> const std::string& { return l.realizado; }, true});
  colunas.push_back({"Qtd Esperada", [](const LinhaRelatorio& l) -> const std::string& { return l.esperado; }, true});
  // Position of "Funcionario" in colunas; it must change if a column is inserted before it, since
  // this column alone takes the leftover width.
  constexpr std::size_t kNome = 4;
  constexpr double kLargura = 277, kFolga = 2, kNomeMinimo = 20;

  // The widths at the largest type size that lets every column, the employee's name
  // included (at least kNomeMinimo), hold its widest text on the line.
  int tamanho = 8;
  std::vector<double> larguras;
  // Tries sizes 8, 7 and 6. If the other columns take 230 at size 8, 47 remain; a name needing 52
  // does not fit, so size 7 is measured. Size 6 is accepted whatever the result, with the name's
  // width held at zero or more.
  for (; tamanho >= 6; --tamanho) {
    QFont normal(QStringLiteral("DejaVu Sans"), tamanho), negrito = normal;
    negrito.setBold(true);
    larguras.assign(colunas.size(), 0);
    double ocupado = 0;
    for (std::size_t j = 0; j < colunas.size(); ++j) {
      // Captions are measured in bold and values in normal weight, matching how each is printed
      // below.
      double w = report::Label::textWidth(q(colunas[j].cabecalho), negrito);
      for (const auto& l : d.linhas) w = std::max(w, report::Label::textWidth(q(colunas[j].valor(l)), normal));
      larguras[j] = w + kFolga;
      if (j != kNome) ocupado += larguras[j];
    }
    // What is left of the line goes to the name.
    const double resto = kLargura - ocupado;
    if (resto >= std::max(larguras[kNome], kNomeMinimo) || tamanho == 6) {
      larguras[kNome] = std::max(resto, 0.0);
      break;
    }
  }
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  std::vector<report::Label*> celulas;
  std::vector<double> xs;
  double x = 0;
  for (std::size_t j = 0; j < colunas.size(); ++j) {
    xs.push_back(x);
    const Qt::Alignment a = (colunas[j].centro ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    // Labels are kFolga / 2 narrower than their column, which leaves a gap before the next one.
    cab.addLabel({x, 0.5, larguras[j] - kFolga / 2, 5}, q(colunas[j].cabecalho), tamanho, true);
    celulas.push_back(&det.addLabel({x, 0, larguras[j] - kFolga / 2, 5}, {}, tamanho, false, a));
    x += larguras[j];
  }
  cab.addHLine(5.8, 0, kLargura);
  // Records are numbered from 1, and returning false ends the list. celulas and d are captured by
  // reference, so this callback must not run after the function returns; colunas is copied.
  r.main.onDataRecord = [&d, &celulas, colunas](int n) {
    if (n > static_cast<int>(d.linhas.size())) return false;
    const auto& l = d.linhas[static_cast<std::size_t>(n - 1)];
    for (std::size_t j = 0; j < colunas.size(); ++j) celulas[j]->text = q(colunas[j].valor(l));
    return true;
  };
  std::vector<std::pair<std::string, std::string>> horas;
  for (const auto& l : d.linhas) horas.emplace_back(l.realizado, l.esperado);
  const Totais t = TotalizaDias(horas);
  // The two time columns were pushed last, so they are found from the end: with two pairs there
  // are 11 columns and these are 9 and 10; with all five, 17 columns and 15 and 16.
  const std::size_t realizado = colunas.size() - 2, esperado = colunas.size() - 1;
  const QRectF colRealizado(xs[realizado], 0, larguras[realizado], 5), colEsperado(xs[esperado], 0, larguras[esperado], 5);
  auto& fim = r.main.band(report::BandKind::Summary, 18);
  fim.addHLine(1, 0, kLargura);
  fim.addLabel({0, 2, 120, 5}, q("Quantidade de Registros: " + std::to_string(d.linhas.size())), 8, true);
  fim.addLabel({colRealizado.left() - 85, 2, 84, 5}, "Totalizadores:", 8, true, Qt::AlignRight | Qt::AlignVCenter);
  fim.addLabel(colRealizado.translated(0, 2), q(t.realizado), tamanho, true, Qt::AlignHCenter | Qt::AlignVCenter);
  fim.addLabel(colEsperado.translated(0, 2), q(t.esperado), tamanho, true, Qt::AlignHCenter | Qt::AlignVCenter);
  fim.addLabel({colRealizado.left() - 85, 8, 84, 5}, "Diferença:", 8, true, Qt::AlignRight | Qt::AlignVCenter);
  // The difference sits under the worked total, 6 units lower, and has no counterpart under the
  // expected column.
  fim.addLabel(colRealizado.translated(0, 8), q(t.diferenca), tamanho, true, Qt::AlignHCenter | Qt::AlignVCenter);
  r.showProgress = false;
  return r.prepare();
}

// The buffer writes straight into bytes, so bytes is declared first and outlives it.
std::string PdfRelatorio(const Relatorio& r) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  report::writePdf(TF_RPontoFechamentoJornada(r), b);
  return bytes.toStdString();
}

}  // namespace ponto
