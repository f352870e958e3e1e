/*
 * Asks for a date range and prints the cash balance report for it. Showing the dialog fills in the
 * default dates, and Visualizar passes the chosen ones to RelatorioBalancete and the result to the
 * listing printer. The current day comes from the replaceable function hoje.
 */
#include "finance/payables/FBalancete.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/payables/RelatoriosDinheiro.h"
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "platform/ui/messages.h"

namespace {
QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date deQDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  return d;
}
}  // namespace

TF_Balancete::TF_Balancete(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Balancete");
  setWindowTitle("Balancete");
  Edit1 = campoData(this, "Edit1");
  Edit2 = campoData(this, "Edit2");
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  // Qt makes a dialog's buttons auto-default, so Enter would press one; keyPressEvent uses Enter
  // to move to the next field instead.
  for (auto* b : {BotaoVisualizar, BotaoCancelar}) b->setAutoDefault(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel("Informe o período", this));
  auto* p = new QHBoxLayout;
  p->addWidget(new QLabel("Período de:", this));
  p->addWidget(Edit1);
  p->addWidget(new QLabel("a", this));
  p->addWidget(Edit2);
  l->addLayout(p);
  auto* b = new QHBoxLayout;
  b->addWidget(BotaoVisualizar);
  b->addWidget(BotaoCancelar);
  l->addLayout(b);
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Balancete::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A setting that cannot be read leaves this false, so the range falls back to the month so far.
  // On 17/03/2026 that is 01/03 to 17/03, and with "SIM" it is 17/03 to 17/03.
  bool diaCorrente = false;
  try {
    diaCorrente = lib::RetornaConfiguracao(conn_, "CaixaPeriodoPadraoDiaCorrente") == "SIM";
  } catch (const std::exception&) {
  }
  Edit1->setDate(qdata(diaCorrente ? hoje() : lib::RetornaPrimeiroDiaMes(hoje())));
  Edit2->setDate(qdata(hoje()));
  Edit1->setFocus();
}

void TF_Balancete::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return void(focusNextChild());
  if (e->key() == Qt::Key_Escape) return reject();
  QDialog::keyPressEvent(e);
}

// An error while reading or printing is shown here and the dialog stays open, so the period can be
// changed and tried again.
void TF_Balancete::Visualizar() {
  try {
    acesso::ImprimeListagem()(pagar::RelatorioBalancete(conn_, deQDate(Edit1->date()), deQDate(Edit2->date())));
  } catch (const std::exception& e) {
    ui::showError("visualizar o balancete do caixa", e.what());
  }
}
