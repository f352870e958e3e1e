/*
 * Asks for a kind of fiscal document and a period, and shows the fiscal movement report for them.
 * The button's id in the group is the kind passed to the query, whose result is laid out and
 * handed to mostra. The equipment name given at construction decides whether the CF-e can be
 * chosen.
 */
#include "fiscalscreens/FMovFiscal1.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fiscalscreens/MovimentoFiscal.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

namespace {
rtl::Date dataDe(const QDateEdit* e) { return {e->date().year(), e->date().month(), e->date().day()}; }
}  // namespace

TF_MovFiscal1::TF_MovFiscal1(db::Connection& conn, std::string equipamentoCFe, QWidget* parent)
    : QDialog(parent), conn_(conn), equipamento_(std::move(equipamentoCFe)) {
  setObjectName("F_MovFiscal1");
  setWindowTitle("Relatorio da Movimentação Fiscal");
  auto* titulo = new QLabel("Relatorio da Movimentação Fiscal", this);
  auto* g = new QGroupBox("Escolha os Documentos Fiscais que deseja visualizar", this);
  auto* hg = new QHBoxLayout(g);
  RGEscolha = new QButtonGroup(this);
  const char* itens[] = {"NF-Eletronica", "NFC-Eletronica", "CF-Eletronico", "NFS-Eletronica"};
  // The position in itens becomes the button's id, and both RGEscolhaClick and the query depend on
  // it: moving an item changes what 2 means.
  for (int i = 0; i < 4; ++i) {
    Escolha[i] = new QRadioButton(itens[i], g);
    RGEscolha->addButton(Escolha[i], i);
    hg->addWidget(Escolha[i]);
  }
  Escolha[0]->setChecked(true);
  auto* per = new QHBoxLayout;
  EditDataInicial = new QDateEdit(this);
  EditDataFinal = new QDateEdit(this);
  for (auto* d : {EditDataInicial, EditDataFinal}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
  }
  per->addWidget(new QLabel("Selecione o período de:"));
  per->addWidget(EditDataInicial);
  per->addWidget(new QLabel("a"));
  per->addWidget(EditDataFinal);
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoCancelar = new QPushButton("&Cancelar", this);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(titulo);
  lay->addWidget(g);
  lay->addLayout(per);
  auto* hb = new QHBoxLayout;
  hb->addStretch();
  hb->addWidget(BotaoVisualizar);
  hb->addWidget(BotaoCancelar);
  lay->addLayout(hb);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoCancelar->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
  connect(RGEscolha, &QButtonGroup::idClicked, this, [this](int i) { RGEscolhaClick(i); });
  connect(BotaoVisualizar, &QPushButton::clicked, this, [this] { BotaoVisualizarClick(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // The default opens the preview; the member is public, so a caller can send the report
  // elsewhere.
  mostra = [](report::Document d) { report::preview(std::move(d), QStringLiteral("Relatorio da movimentação Fiscal")); };
}

// Each showing sets the period again, from the first of the current month to today: on 17 May it
// reads 1 to 17 May.
void TF_MovFiscal1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const QDate hoje = QDate::currentDate();
  EditDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  EditDataFinal->setDate(hoje);
}

void TF_MovFiscal1::RGEscolhaClick(int item) {
  // Only item 2, the CF-e, is restricted: it needs SAT or MFE equipment.
  if (item != 2 || equipamento_ == "SAT" || equipamento_ == "MFE") return;
  ui::showMessage("Opção não disponivel para seu estado.", ui::Icon::Exclamation);
  // An exclusive group doesn't let its checked button be cleared, so exclusivity is lifted for a
  // moment. No kind is selected afterwards, and checkedId() gives -1 until the user picks another.
  RGEscolha->setExclusive(false);
  Escolha[2]->setChecked(false);
  RGEscolha->setExclusive(true);
}

void TF_MovFiscal1::BotaoVisualizarClick() {
  // Query, layout and display share one handler, so an error in any of them is shown and the
  // dialog stays open.
  try {
    const auto m = configfiscal::ConsultaMovimento(conn_, RGEscolha->checkedId(), dataDe(EditDataInicial),
                                                   dataDe(EditDataFinal));
    mostra(configfiscal::MontaMovimento(m, rtl::DateTime::now()));
  } catch (const std::exception& ex) {
    ui::showError("visualizar o relatorio da movimentação fiscal", ex.what());
  }
}
