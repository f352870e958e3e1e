/*
 * Asks for a period and prints the cash-money list for it. The constructor settles, from the
 * user's right, whether the totals can be chosen; showing the dialog sets the period; Visualizar
 * then reads the configured accounts, has pagar::RelatorioMovDinheiro build the list and hands it
 * to the print function. Visualizar does not close the dialog, so another period can follow.
 */
#include "finance/payables/FRMovDinheiroTodosPeriodo.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "finance/payables/RelatoriosDinheiro.h"
#include "lib/ConsultaCampo.h"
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

TF_RMovDinheiroTodosPeriodo::TF_RMovDinheiroTodosPeriodo(db::Connection& conn, QWidget* parent)
    : QDialog(parent), conn_(conn) {
  setObjectName("F_RMovDinheiroTodosPeriodo");
  setWindowTitle("Movimentação Integral de Dinheiro");
  EditDataInicial = campoData(this, "EditDataInicial");
  EditDataFinal = campoData(this, "EditDataFinal");
  RGMargem = new QGroupBox(this);
  RGMargem->setObjectName("RGMargem");
  RGMargemCompleto = new QRadioButton("Completo com Margem", RGMargem);
  RGMargemSimples = new QRadioButton("Simples Sem Margem", RGMargem);
  auto* m = new QHBoxLayout(RGMargem);
  m->addWidget(RGMargemCompleto);
  m->addWidget(RGMargemSimples);
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  // Enter moves the focus in keyPressEvent, so neither button may take it as a default click.
  for (auto* b : {BotaoVisualizar, BotaoCancelar}) b->setAutoDefault(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel("Selecione:", this));
  l->addWidget(new QLabel("Toda a Movimentação Integral de Dinheiro", this));
  auto* p = new QHBoxLayout;
  p->addWidget(new QLabel("Selecione o período de:", this));
  p->addWidget(EditDataInicial);
  p->addWidget(new QLabel("a", this));
  p->addWidget(EditDataFinal);
  l->addLayout(p);
  l->addWidget(RGMargem);
  auto* b = new QHBoxLayout;
  b->addWidget(BotaoVisualizar);
  b->addWidget(BotaoCancelar);
  l->addLayout(b);
  // The totals only for whoever holds "Completo com Margem".
  const bool completo = VerificaPermissaoSilenciosa(conn_, "Completo com Margem", "TF_RMovDinheiroTodosPeriodo");
  // Without the right the group is closed with the simple option checked, and Visualizar, which
  // reads RGMargemCompleto, then passes false for the totals.
  RGMargem->setEnabled(completo);
  (completo ? RGMargemCompleto : RGMargemSimples)->setChecked(true);
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_RMovDinheiroTodosPeriodo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Each show event starts again at the single day hoje() returns; a period chosen earlier is not
  // kept.
  EditDataInicial->setDate(qdata(hoje()));
  EditDataFinal->setDate(qdata(hoje()));
  EditDataInicial->setFocus();
}

void TF_RMovDinheiroTodosPeriodo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return void(focusNextChild());
  // Goes through the button so that Escape and Cancelar share one path.
  if (e->key() == Qt::Key_Escape) return BotaoCancelar->click();
  QDialog::keyPressEvent(e);
}

// The setting is asked for at each click. If it holds no usable account code, a list without
// entries is still printed. An exception from reading, building or printing ends in one message
// and leaves the dialog open.
void TF_RMovDinheiroTodosPeriodo::Visualizar() {
  try {
    const auto contas = pagar::ContasMovDinheiro(lib::RetornaConfiguracao(conn_, "DefiniContaCaixaMovIntegralDinheiro"));
    acesso::ImprimeListagem()(pagar::RelatorioMovDinheiro(conn_, contas, deQDate(EditDataInicial->date()),
                                                          deQDate(EditDataFinal->date()), RGMargemCompleto->isChecked()));
  } catch (const std::exception& e) {
    ui::showError("visualizar a movimentação integral de dinheiro", e.what());
  }
}
