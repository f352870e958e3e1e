#include "finance/ponto/RPontoFechamentoJornada.h"

#include <QBuffer>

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
  for (std::size_t i = 0; i < d.empresa.size() && i < 3; ++i)
    titulo.addLabel({0, 1.0 + 5.0 * static_cast<double>(i), 220, 5}, q(d.empresa[i]), i ? 8 : 9, i == 0);
  titulo.addLabel({0, 16, 277, 7}, q(d.titulo), 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  titulo.addLabel({0, 24, 277, 5}, q(d.filtro), 8);
  std::string imp;
  if (d.data.rotulo) imp = "Imp: ";
  if (d.data.sistema)
    imp += rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d.impresso);
  else
    imp += d.data.fixa;
  titulo.addLabel({200, 1, 77, 5}, q(imp), 8, false, Qt::AlignRight | Qt::AlignVCenter);

  const char* cabecalhos[] = {"Data",     "Dia Semana", "Tipo Jornada", "Tipo Horario",  "Funcionario", "Entrada 01",
                              "Saida 01", "Entrada 02", "Saida 02",     "Qtd Realizada", "Qtd Esperada"};
  const double larguras[] = {20, 20, 34, 26, 62, 18, 18, 18, 18, 22, 21};
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  std::vector<report::Label*> celulas;
  double x = 0;
  for (int j = 0; j < 11; ++j) {
    cab.addLabel({x, 0.5, larguras[j] - 1, 5}, cabecalhos[j], 8, true);
    celulas.push_back(&det.addLabel({x, 0, larguras[j] - 1, 5}, {}, 8, false,
                                    (j >= 9 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    x += larguras[j];
  }
  cab.addHLine(5.8, 0, 277);
  r.main.onDataRecord = [&d, &celulas](int n) {
    if (n > static_cast<int>(d.linhas.size())) return false;
    const auto& l = d.linhas[static_cast<std::size_t>(n - 1)];
    const std::string* v[] = {&l.data, &l.diaSemana, &l.tipoJornada, &l.tipoHorario, &l.nome,    &l.e1,
                              &l.s1,   &l.e2,        &l.s2,          &l.realizado,   &l.esperado};
    for (int j = 0; j < 11; ++j) celulas[static_cast<std::size_t>(j)]->text = q(*v[j]);
    return true;
  };
  std::vector<std::pair<std::string, std::string>> horas;
  for (const auto& l : d.linhas) horas.emplace_back(l.realizado, l.esperado);
  const Totais t = TotalizaDias(horas);
  auto& fim = r.main.band(report::BandKind::Summary, 18);
  fim.addHLine(1, 0, 277);
  fim.addLabel({0, 2, 120, 5}, q("Quantidade de Registros: " + std::to_string(d.linhas.size())), 8, true);
  fim.addLabel({150, 2, 84, 5}, "Totalizadores:", 8, true, Qt::AlignRight | Qt::AlignVCenter);
  fim.addLabel({235, 2, 21, 5}, q(t.realizado), 8, true, Qt::AlignHCenter | Qt::AlignVCenter);
  fim.addLabel({256, 2, 21, 5}, q(t.esperado), 8, true, Qt::AlignHCenter | Qt::AlignVCenter);
  fim.addLabel({150, 8, 84, 5}, "Diferença:", 8, true, Qt::AlignRight | Qt::AlignVCenter);
  fim.addLabel({235, 8, 21, 5}, q(t.diferenca), 8, true, Qt::AlignHCenter | Qt::AlignVCenter);
  r.showProgress = false;
  return r.prepare();
}

std::string PdfRelatorio(const Relatorio& r) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  report::writePdf(TF_RPontoFechamentoJornada(r), b);
  return bytes.toStdString();
}

}  // namespace ponto
