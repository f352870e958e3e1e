/*
 * Asks for a period and previews the cheques of one kind that fall in it. Opening the dialog sets
 * a default period; Visualizar then runs the queries, fills a cheques::ListaCheques and passes the
 * finished report to mostra. The kind given at construction picks the titles, the query and the
 * report layout.
 */
#include "finance/cheques/FListCheque.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/cheques/RListCheque.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace {
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
}  // namespace

TF_ListCheque::TF_ListCheque(db::Connection& conn, const cheques::TipoCheque& tipo, QWidget* parent)
    : QDialog(parent), conn_(conn), tipo_(tipo) {
  // The kind is recognised by address, so the caller must pass the kEmitido object itself; a copy
  // would be treated as received. The dialog keeps only a reference, so the object must outlive
  // it.
  const bool emitidos = &tipo == &cheques::kEmitido;
  setObjectName(emitidos ? "F_ListChequeEmit" : "F_ListCheque");
  setWindowTitle(emitidos ? "Listagem de Cheques Emitido" : "Listagem de Cheques Recebido");
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel("Informe o período bom para", this));
  auto* h = new QHBoxLayout;
  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(this);
    d->setObjectName(nome);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
  };
  DataInicial = data("DataInicial");
  DataFinal = data("DataFinal");
  h->addWidget(new QLabel("Período de:", this));
  h->addWidget(DataInicial);
  h->addWidget(new QLabel("a", this));
  h->addWidget(DataFinal);
  v->addLayout(h);
  auto* b = new QHBoxLayout;
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  for (auto* x : {BotaoVisualizar, BotaoCancelar}) {
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  v->addLayout(b);
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { reject(); });
  mostra = [](report::Document d) { report::preview(std::move(d)); };
}

void TF_ListCheque::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Applied on each show event, replacing a period chosen earlier. With a clock at 17/05/2026 the
  // fields get 01/05/2026 and 17/05/2026.
  const rtl::Date h = agora().date;
  DataInicial->setDate(QDate(h.year, h.month, 1));
  DataFinal->setDate(QDate(h.year, h.month, h.day));
  DataInicial->setFocus();
}

void TF_ListCheque::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_ListCheque::Visualizar() {
  cheques::ListaCheques l;
  l.emitidos = &tipo_ == &cheques::kEmitido;
  const rtl::Date inicio = deQDate(DataInicial->date()), fim = deQDate(DataFinal->date());
  // Either query failing shows the error and keeps the dialog open without a preview.
  try {
    l.empresa = cheques::LinhasEmpresaLista(conn_);
    l.linhas = cheques::ConsultaListaCheques(conn_, tipo_, inicio, fim);
  } catch (const std::exception& e) {
    ui::showError("consultar os cheques", e.what());
    return;
  }
  // The period is printed as chosen. A start after the end is not refused: the query matches
  // nothing and the report comes out in its empty form.
  l.periodo = rtl::FormatDateTime(rtl::kShortDateFormat, inicio) + " a  " + rtl::FormatDateTime(rtl::kShortDateFormat, fim);
  l.impresso = agora();
  mostra(cheques::RelatorioCheques(l));
}
