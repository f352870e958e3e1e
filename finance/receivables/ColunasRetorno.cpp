/*
 * Builds, fills and settles the list of bank titles for two modes, the return file and the online
 * query. The `online` flag picks the columns, the source of the cells and the row colours, so the
 * same value has to be passed when the list is created, filled and settled. Settling works on the
 * `Retorno` itself, and the list is then rebuilt from it.
 */
#include "finance/receivables/ColunasRetorno.h"

#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>

#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace receber {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QString data(const std::optional<rtl::Date>& d) {
  return d ? q(rtl::FormatDateTime("dd/mm/yyyy", *d)) : QString();
}
QString dinheiro(const std::optional<rtl::Decimal>& v) { return v ? q(v->display(2)) : QString(); }
}  // namespace

QTreeWidget* ListaDeRetorno(QWidget* parent, bool online) {
  auto* l = new QTreeWidget(parent);
  l->setObjectName("ListView1");
  l->setRootIsDecorated(false);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setUniformRowHeights(true);
  // The order of these headers is the order in which PreencheListaDeRetorno streams its cells: 14
  // online, 12 for the return file. A column added here needs its cell there.
  if (online)
    l->setHeaderLabels({"Contas a Receber", "Sacado", "Doc", "Numero", "* Nosso Numero", "* Vencimento", "* Total",
                        "* Data Movim.", "Multa", "Juros", "* Total Pago", "Quitação", "*", "* Estado Tit."});
  else
    l->setHeaderLabels({"Contas a Receber", "Sacado", "Doc", "Numero", "Nosso Numero", "Vencimento", "Total",
                        "Data Pagamento", "Multa", "Juros", "Total Pago", "Quitação"});
  l->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return l;
}

void PreencheListaDeRetorno(QTreeWidget* l, const Retorno& r, bool online) {
  l->clear();
  const QColor info = l->palette().color(QPalette::ToolTipBase);
  for (const auto& x : r.linhas) {
    const auto& t = x.titulo;
    QStringList c;
    if (online) {
      // Due date and total come from the bank's title here, while the return file branch takes
      // them from `x`. The fine has no online value, so an empty cell keeps the later columns in
      // place.
      c << TextoSituacao(x.situacao) << q(x.controle ? x.sacado : std::string()) << q(x.documento) << q(x.numero)
        << q(t.nossoNumero) << data(t.vencimento) << q(t.valorDocumento.display(2)) << data(t.pagamento)
        << QString() << (t.juros.isPositive() ? q(t.juros.display(2)) : QString())
        << (t.pago.isPositive() ? q(t.pago.display(2)) : QString()) << data(x.quitacao) << q(t.codigoEstado)
        << q(t.estado);
    } else {
      c << TextoSituacao(x.situacao) << q(x.sacado) << q(x.documento) << q(x.numero) << q(t.nossoNumero)
        << data(x.vencimento) << dinheiro(x.total) << data(t.pagamento) << q(t.multa.display(2))
        << q(t.juros.display(2)) << q(t.pago.display(2)) << data(x.quitacao);
    }
    auto* item = new QTreeWidgetItem(l, c);
    QColor cor;
    // Online, a title paid below its face value turns yellow: 100.00 against 90.00 does, 100.00
    // against 100.00 keeps an invalid colour and is not painted.
    if (online && t.valorDocumento > t.pago) cor = QColor(255, 255, 153);
    if (!online) cor = x.situacao == Situacao::Divergente ? QColor(255, 204, 153) : info;
    if (cor.isValid())
      for (int j = 0; j < l->columnCount(); ++j) item->setBackground(j, cor);
  }
}

bool QuitaTudoListado(db::Connection& c, Retorno& r, QTreeWidget* l, const OpcoesCaixa& caixa, const rtl::Time& hora,
                      bool online) {
  ResumoRetorno s;
  try {
    s = QuitaRetornoComEspera(c.params(), r, caixa, hora, online);
  } catch (const std::exception& e) {
    // The list is rebuilt after a failure too, so it shows whatever state `r` was left in.
    PreencheListaDeRetorno(l, r, online);
    ui::showError("quitar contas a receber via arquivo de retorno", e.what());
    return false;
  }
  PreencheListaDeRetorno(l, r, online);
  for (const auto& a : s.avisos) ui::showMessage(a, ui::Icon::Exclamation);
  if (!s.recusa.empty()) ui::showMessage(s.recusa, ui::Icon::Error);
  const std::string resumo = TextoResumo(s, r.linhas.size());
  if (resumo.empty()) {
    // A refusal has already had its own box, so the "nothing settled" message is kept for runs
    // without one.
    if (s.recusa.empty()) ui::showMessage("Nenhuma quitação foi realizada.", ui::Icon::Exclamation);
    return false;
  }
  ui::showMessage(resumo, ui::Icon::Information);
  return true;
}

}  // namespace receber
