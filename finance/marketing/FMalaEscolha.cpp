/*
 * Asks whose addresses to print and in which format, then lays them out and hands the document to
 * `mostra`, the preview unless replaced. `Controle` must hold the customers' keys before printing,
 * as `BotaoSalvarClick` passes it on with the state of the two radio groups. Any failure while the
 * document is built is reported and leaves the dialog open for another try.
 */
#include "finance/marketing/FMalaEscolha.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "finance/marketing/MalaTradicional.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/messages.h"

namespace {

// Returns the group and hands its two buttons back through `r0` and `r1`. The first is checked
// from the start, so one option is always chosen and callers can test a single button of the pair.
QGroupBox* grupo(QWidget* pai, const char* nome, const char* item0, const char* item1, QRadioButton*& r0,
                 QRadioButton*& r1) {
  auto* g = new QGroupBox(pai);
  g->setObjectName(nome);
  auto* l = new QHBoxLayout(g);
  r0 = new QRadioButton(QString::fromUtf8(item0), g);
  r1 = new QRadioButton(QString::fromUtf8(item1), g);
  r0->setObjectName(QString(nome) + "0");
  r1->setObjectName(QString(nome) + "1");
  r0->setChecked(true);
  l->addWidget(r0);
  l->addWidget(r1);
  return g;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, const char* dica) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  b->setToolTip(QString::fromUtf8(dica));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TF_MalaEscolha::TF_MalaEscolha(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_MalaEscolha");
  setWindowTitle(QString::fromUtf8("Escolha de impressão para mala direta tradicional"));
  // Closing deletes the dialog, so it has to be created with `new` and not used after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(grupo(this, "RGClienteEmpresa", "Etiquetas dos Clientes", "Etiquetas da sua Empresa",
                        RGClienteEmpresa0, RGClienteEmpresa1));
  raiz->addWidget(grupo(this, "RGFormato", "30 Etiquetas por folha Pimaco 6180 ou similar",
                        "Impressão direto no envelope tradicional padrão", RGFormato0, RGFormato1));
  auto* botoes = new QHBoxLayout;
  BotaoCancelar = botao(this, "BotaoCancelar", "&Cancelar", "Cancelar [F11]");
  BotaoSalvar = botao(this, "BotaoSalvar", "Im&primir", "Imprimir [F7]");
  BotaoSair = botao(this, "BotaoSair", "&Sair", "Sair [F8]");
  for (auto* b : {BotaoCancelar, BotaoSalvar, BotaoSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);
  // The document is moved into the preview, and `exec` holds this call until the user closes it.
  mostra = [this](report::Document d) {
    report::PreviewDialog p(std::move(d), this);
    p.setWindowState(Qt::WindowMaximized);
    p.exec();
  };
  connect(BotaoCancelar, &QPushButton::clicked, this, &TF_MalaEscolha::BotaoCancelarClick);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_MalaEscolha::BotaoSalvarClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
}

void TF_MalaEscolha::BotaoCancelarClick() {
  RGClienteEmpresa0->setChecked(true);
  RGFormato0->setChecked(true);
}

void TF_MalaEscolha::BotaoSalvarClick() {
  report::Document doc;
  {
    // The wait screen lives in this inner block so that it is gone before the preview opens.
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    try {
      const std::string chaves = Controle.toStdString();
      const bool empresa = RGClienteEmpresa1->isChecked(), etiquetas = RGFormato0->isChecked();
      // The company's copies live in this print only, so two workstations' prints never mix.
      const auto enderecos =
          empresa ? marketing::EnderecosEmpresa(conn_, chaves) : marketing::EnderecosClientes(conn_, chaves);
      // Labels have one layout for both kinds of address, so the sender or customer distinction
      // matters only for envelopes.
      doc = etiquetas ? marketing::EtiquetasMala(enderecos)
            : empresa ? marketing::EnvelopeEmpresa(enderecos)
                      : marketing::EnvelopeCliente(enderecos);
    } catch (const std::exception& e) {
      // The wait screen is taken down first so that it does not stay up behind the error message.
      espera.reset();
      ui::showError("imprimir mala direta tradicional", e.what());
      return;
    }
  }
  mostra(std::move(doc));
}

void TF_MalaEscolha::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BotaoSair->click();
    return;
  }
  // Enter moves to the next control, as in a form, and never triggers a button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
