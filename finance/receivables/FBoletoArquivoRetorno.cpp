/*
 * Shows the titles of a return file already read into the slip component and settles the
 * receivables behind them. The first show runs lista(), which turns the component's titles into
 * `retorno_`, the one result that the grid, the panels, the button state and the settlement share.
 * The caller must read the file before showing the dialog and keep the component and the
 * connection alive while it is open, since both are held by reference.
 */
#include "finance/receivables/FBoletoArquivoRetorno.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "boleto/RUDaBoleto.h"
#include "finance/receivables/ColunasRetorno.h"
#include "platform/ui/messages.h"

TF_BoletoArquivoRetorno::TF_BoletoArquivoRetorno(db::Connection& conn, boleto::TRUDaBoleto& b,
                                                 receber::OpcoesCaixa caixa, QWidget* parent)
    : QDialog(parent), conn_(conn), boleto_(b), caixa_(caixa) {
  setObjectName("F_BoletoArquivoRetorno");
  setWindowTitle("Registros encontrados no arquivo de retorno");
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  BotaoQuitarTudo = new QPushButton("Quitar Tudo", this);
  BotaoQuitarTudo->setObjectName("BotaoQuitarTudo");
  BotaoQuitarTudo->setToolTip("Quitar todos os registros listados no momento");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  PanelBoletos = new QLabel("Boletos", this);
  PanelTotal = new QLabel("Total", this);
  for (auto* l : {PanelBoletos, PanelTotal}) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  topo->addWidget(BotaoQuitarTudo);
  topo->addWidget(BotaoSair);
  topo->addStretch();
  topo->addWidget(PanelBoletos);
  topo->addWidget(PanelTotal);
  raiz->addLayout(topo);
  ListView1 = receber::ListaDeRetorno(this, false);
  raiz->addWidget(ListView1);
  resize(1100, 500);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(BotaoQuitarTudo, &QPushButton::clicked, this, [this] { BotaoQuitarTudoClick(); });
  // LerRetorno of the receivables page creates this dialog on the stack, so closing it must not
  // delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void TF_BoletoArquivoRetorno::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  setWindowTitle("Registros encontrados no arquivo de retorno - " + QString::fromStdString(boleto_.DirArqRetorno) +
                 QString::fromStdString(boleto_.NomeArqRetorno));
  // The title is refreshed at each show, but the titles are listed once per dialog object.
  if (!listado_) lista();
}

void TF_BoletoArquivoRetorno::lista() {
  // Set before the read, so a read that fails is not tried again at the next show.
  listado_ = true;
  try {
    retorno_ = receber::ListaRetorno(conn_, receber::TitulosDoRetorno(boleto_), receber::ContaDoCedente(boleto_));
  } catch (const std::exception& e) {
    // After a failure `retorno_` is still empty, so the lines below show 0 slips and disable the
    // settlement button.
    ui::showError("ler arquivo de retorno", e.what());
  }
  pinta();
  PanelBoletos->setText(QString::number(retorno_.linhas.size()) + " Boletos");
  PanelTotal->setText("Total " + QString::fromStdString(retorno_.soma.display(2)));
  BotaoQuitarTudo->setEnabled(!retorno_.linhas.empty());
}

void TF_BoletoArquivoRetorno::pinta() { receber::PreencheListaDeRetorno(ListView1, retorno_, false); }

void TF_BoletoArquivoRetorno::BotaoQuitarTudoClick() {
  if (receber::QuitaTudoListado(conn_, retorno_, ListView1, caixa_, hora(), false) && aposQuitar) aposQuitar();
}
