/*
 * Prints bar-code labels of one product, either as a sheet handed to mostraFolha or as bytes
 * handed to enviaImpressora. The caller fills the public product fields first; showEvent copies
 * them to the labels and picks the code to print, and tipoCodigoAlterado keeps the accepted code
 * in codigo_. BotaoVisualizarClick works from codigo_ and refuses to print while it is empty, so
 * every change of the code type has to pass through tipoCodigoAlterado.
 */
#include "registry/products/FEtiquetaQtd.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/devices/escpos.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/Etiquetas.h"

namespace {

std::string configuracao(db::Connection& c, const char* chave) {
  return lib::RetornaValorCampo(c, "Definicao", "tconfiguracao", "Configuracao", chave);
}

std::string empresa(db::Connection& c) {
  // A database without the Empresa column, or with no row in tempresa, gives an empty name instead
  // of an error; with several companies the lowest key wins.
  if (!schema::columnExists(c, "tempresa", "Empresa")) return {};
  const auto r = c.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["Empresa"].asString();
}

}  // namespace

TF_EtiquetaQtd::TF_EtiquetaQtd(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_EtiquetaQtd");
  setWindowTitle("Impressão de Etiquetas");
  setAttribute(Qt::WA_DeleteOnClose);
  LabelControle = new QLabel(this);
  LabelControle->setObjectName("LabelControle");
  LabelProduto = new QLabel(this);
  LabelProduto->setObjectName("LabelProduto");
  LabelCodigoFornecedor = new QLabel(this);
  LabelCodigoFornecedor->setObjectName("LabelCodigoFornecedor");
  CBTipoEtiqueta = new QComboBox(this);
  CBTipoEtiqueta->setObjectName("CBTipoEtiqueta");
  CBTipoEtiqueta->addItems(
      {"Modelo Pimaco 6180/6182 ou marcas similares, tambem A4 padrão", "Impressora termica de cupom não fiscal"});
  // No label type is preselected: index -1 makes BotaoVisualizarClick ask for one, so nothing goes
  // to the wrong device by default.
  CBTipoEtiqueta->setCurrentIndex(-1);
  CBTipoCodigo = new QComboBox(this);
  CBTipoCodigo->setObjectName("CBTipoCodigo");
  CBTipoCodigo->addItems({"Codigo de Barras", "Codigo do Controle"});
  EditQtd = new QSpinBox(this);
  EditQtd->setObjectName("EditQtd");
  EditQtd->setRange(1, 300);
  EditQtd->setValue(1);
  BotaoVisualizar = new QPushButton("&Visualizar", this);
  BotaoVisualizar->setObjectName("BotaoVisualizar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  for (auto* b : {BotaoVisualizar, BotaoCancelar}) b->setAutoDefault(false);
  auto* g = new QGridLayout(this);
  g->addWidget(LabelControle, 0, 0);
  g->addWidget(LabelCodigoFornecedor, 0, 1);
  g->addWidget(LabelProduto, 1, 0, 1, 2);
  g->addWidget(new QLabel("Selecione o Tipo de Etiqueta:", this), 2, 0);
  g->addWidget(CBTipoEtiqueta, 2, 1);
  g->addWidget(new QLabel("Selecione o codigo que sera impresso em barras", this), 3, 0);
  g->addWidget(CBTipoCodigo, 3, 1);
  g->addWidget(new QLabel("Quantidade:", this), 4, 0);
  g->addWidget(EditQtd, 4, 1);
  g->addWidget(BotaoVisualizar, 5, 0);
  g->addWidget(BotaoCancelar, 5, 1);

  mostraFolha = [this](report::Document d) {
    auto* p = new report::PreviewDialog(std::move(d), this);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->showMaximized();
    p->exec();
  };
  enviaImpressora = [](const std::string& destino, const std::string& bytes) { devices::EnviaRaw(destino, bytes); };

  // QComboBox::activated fires only on a user's choice. The setCurrentIndex calls in showEvent and
  // tipoCodigoAlterado therefore do not call the slot again, and showEvent has to call it itself.
  connect(CBTipoCodigo, &QComboBox::activated, this, &TF_EtiquetaQtd::tipoCodigoAlterado);
  connect(CBTipoEtiqueta, &QComboBox::currentIndexChanged, this, [this](int i) {
    BotaoVisualizar->setText(i == 1 ? "&Imprimir" : "&Visualizar");
  });
  connect(BotaoVisualizar, &QPushButton::clicked, this, &TF_EtiquetaQtd::BotaoVisualizarClick);
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoCancelar->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_EtiquetaQtd::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  LabelControle->setText(QString::number(Controle));
  LabelCodigoFornecedor->setText(QString::fromStdString(CodigoFornecedor));
  LabelProduto->setText(QString::fromStdString(Produto));
  // Starts on the product's bar code when it is a valid GTIN and on its key otherwise, so a
  // product without a bar code opens with no warning.
  CBTipoCodigo->setCurrentIndex(lib::ValidaGTIN(CodigoBarras) ? 0 : 1);
  tipoCodigoAlterado();
}

void TF_EtiquetaQtd::tipoCodigoAlterado() {
  if (CBTipoCodigo->currentIndex() == 0) {
    // Only 13-digit codes are accepted here: a valid GTIN of 8 or 14 digits is refused like a
    // missing one. The choice is then undone and codigo_ emptied, so that a code accepted earlier
    // cannot be printed by mistake.
    if (!lib::ValidaGTIN(CodigoBarras) || CodigoBarras.size() != 13) {
      ui::showMessage("O Item selecionado não tem codigo de barras cadastrado.", ui::Icon::Exclamation);
      CBTipoCodigo->setCurrentIndex(-1);
      CBTipoCodigo->setFocus();
      codigo_.clear();
      return;
    }
    codigo_ = CodigoBarras;
  } else if (CBTipoCodigo->currentIndex() == 1) {
    codigo_ = produtos::CodigoDoControle(Controle);
  }
}

void TF_EtiquetaQtd::BotaoVisualizarClick() {
  if (CBTipoEtiqueta->currentIndex() < 0) {
    ui::showMessage("O Tipo de etiqueta tem que ser preenchido.", ui::Icon::Exclamation);
    CBTipoEtiqueta->setFocus();
    return;
  }
  // Reached with an empty codigo_ after a refused choice, when CBTipoCodigo is back at -1.
  if (codigo_.empty()) {
    ui::showMessage("O Item selecionado não tem codigo de barras cadastrado.", ui::Icon::Exclamation);
    CBTipoCodigo->setFocus();
    return;
  }
  const produtos::Etiqueta e{Controle, Produto, CodigoFornecedor, Marca, codigo_};
  try {
    if (CBTipoEtiqueta->currentIndex() == 0) {
      mostraFolha(produtos::EtiquetasFolha(e, EditQtd->value()));
      return;
    }
    // A missing or non-numeric setting gives 0.
    const int espaco = static_cast<int>(rtl::StrToInt64Def(configuracao(conn_, "EtiquetasImpCupomNaoFiscalQtdEspaco"), 0));
    std::string destino = configuracao(conn_, "EtiquetasImpPadraoCupomNaoFiscal");
    // The configured printer is used without asking; the prompt appears only when none is set. A
    // cancelled or empty answer ends the print before any byte is sent, and the typed destination
    // is not stored, so the next print asks again.
    if (destino.empty()) {
      // Stands in for the printer dialog: the printer's device or "tcp:host:port".
      const auto escolhido = ui::inputBox("Impressão de Etiquetas", "Impressora", "");
      if (!escolhido || escolhido->empty()) {
        ui::showMessage("Impressão cencelada.", ui::Icon::Exclamation);
        return;
      }
      destino = *escolhido;
    }
    enviaImpressora(destino, devices::EscPosDeTags(produtos::EtiquetasCupom(e, EditQtd->value(), empresa(conn_)),
                                                   espaco));
  } catch (const std::exception& ex) {
    ui::showError("imprimir etiquetas", ex.what());
  }
}
