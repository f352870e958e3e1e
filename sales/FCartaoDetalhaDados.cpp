/*
 * Shows a small dialog that asks for a card's brand and two six-digit receipt numbers and stays
 * open until it gets an answer. Confirming checks the fields in order and copies them to the
 * public strings; cancelling empties those strings. Both paths set respondido_ before ending the
 * dialog, and closeEvent refuses to close while it is false. A setting read in the constructor can
 * disable cancelling, and the Escape key obeys the same button state.
 */
#include "sales/FCartaoDetalhaDados.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "lib/ConsultaCampo.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

TF_CartaoDetalhaDados::TF_CartaoDetalhaDados(db::Connection& conn, QWidget* parent) : QDialog(parent) {
  setObjectName("F_CartaoDetalhaDados");
  setWindowTitle("Cartão Detalha Dados");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  LabelTipo = new QLabel(this);
  LabelTipo->setObjectName("LabelTipo");
  LabelValor = new QLabel(this);
  LabelValor->setObjectName("LabelValor");
  CbBandeira = new QComboBox(this);
  CbBandeira->setObjectName("CbBandeira");
  CbBandeira->addItems({"American Express", "Diners Club", "Elo", "Hipercard", "Mastercard", "Outros", "Sorocred",
                        "Visa"});
  CbBandeira->setCurrentIndex(-1);
  EditNumDoc = acesso::EditLimitado(this, "EditNumDoc", 6, "[0-9]*");
  EditNumAut = acesso::EditLimitado(this, "EditNumAut", 6, "[0-9]*");
  BitBtn1 = new QPushButton("Confirma", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  // With the setting at "SIM" the button stays disabled, so Confirma with three valid fields is
  // the way out; another value leaves cancelling open.
  BitBtn2->setEnabled(lib::RetornaConfiguracao(conn, "RecebimentoCartaoObrigBandeiraNumDocNumAut") != "SIM");
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(true);
  auto* f = new QFormLayout;
  f->addRow("Bandeira cartão do cliente", CbBandeira);
  f->addRow("Numero Documento", EditNumDoc);
  f->addRow("Numero Autorização", EditNumAut);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(BitBtn1);
  b->addWidget(BitBtn2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel("Informe os dados do Comprovante", this));
  lay->addWidget(LabelTipo);
  lay->addWidget(LabelValor);
  lay->addLayout(f);
  lay->addLayout(b);
  connect(BitBtn1, &QPushButton::clicked, this, &TF_CartaoDetalhaDados::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TF_CartaoDetalhaDados::BitBtn2Click);
  // Focus moves to the brand one second after the dialog is shown: 1000 ms, single shot, started
  // in showEvent.
  connect(Timer1, &QTimer::timeout, this, [this] { CbBandeira->setFocus(); });
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      // Escape calls the slot directly, which would get round the disabled button, hence the
      // explicit isEnabled test.
      if (BitBtn2->isEnabled()) BitBtn2Click();
      else ui::showMessage("Você deve obrigatoriamente informar os dados.", ui::Icon::Exclamation, ui::kCaptionInfo);
      return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() &&
        qobject_cast<QPushButton*>(focusWidget())) {
      static_cast<QPushButton*>(focusWidget())->click();
      return true;
    }
    return acesso::TeclasPadrao(this, e);
  });
}

void TF_CartaoDetalhaDados::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Timer1->start();
}

void TF_CartaoDetalhaDados::closeEvent(QCloseEvent* e) {
  if (!respondido_) e->ignore();
  else QDialog::closeEvent(e);
}

void TF_CartaoDetalhaDados::BitBtn1Click() {
  const auto recusa = [](QWidget* w, const char* texto) {
    ui::showMessage(texto, ui::Icon::Error);
    w->setFocus();
  };
  if (CbBandeira->currentIndex() < 0) return recusa(CbBandeira, "A Bandeira do cartão do cliente tem que ser preenchido.");
  // Exactly six characters are needed: "012345" passes, "12345" is refused. The number is kept as
  // text, so a leading zero survives.
  if (EditNumDoc->text().size() != 6) return recusa(EditNumDoc, "O Numero do documento tem ser com 6 digitos.");
  if (EditNumAut->text().size() != 6) return recusa(EditNumAut, "O Numero da autorização tem ser com 6 digitos.");
  cartaoBandeira = CbBandeira->currentText().toStdString();
  cartaoNumDoc = EditNumDoc->text().toStdString();
  cartaoNumAut = EditNumAut->text().toStdString();
  // Set before accept() so that a close event arriving from here on gets past closeEvent.
  respondido_ = true;
  accept();
}

void TF_CartaoDetalhaDados::BitBtn2Click() {
  cartaoBandeira.clear();
  cartaoNumDoc.clear();
  cartaoNumAut.clear();
  respondido_ = true;
  reject();
}
