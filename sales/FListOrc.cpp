/*
 * Turns a document kind and a number into a filter on a new TF_Orc, runs its query and shows it
 * modally. The filter has to be set before the query, and the query run before the editor is
 * shown, because the default show call returns only when the editor closes. The number is
 * normalised on leaving the field and again on the click, so the click does not rely on the first.
 */
#include "sales/FListOrc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "lib/text_helpers.h"
#include "platform/ui/messages.h"
#include "sales/FOrc.h"

TF_ListOrc::TF_ListOrc(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ListOrc");
  setWindowTitle(QString::fromUtf8("Consulta Nota de Orçamento"));
  // With WA_DeleteOnClose the editor is gone once exec returns, so nothing may touch it
  // afterwards.
  mostraOrc = [](TF_Orc& t) {
    t.setAttribute(Qt::WA_DeleteOnClose);
    t.exec();
  };
  auto* raiz = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  EditDoc = new QComboBox(this);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItems({"ORC", "NC"});
  // No kind is preselected, so index -1 lets the click detect a missing choice.
  EditDoc->setCurrentIndex(-1);
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  EditNumero->setMaxLength(6);
  f->addRow("Documento", EditDoc);
  f->addRow(QString::fromUtf8("Número"), EditNumero);
  raiz->addLayout(f);
  auto* b = new QHBoxLayout;
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  for (auto* x : {BitBtn1, BitBtn2}) {
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  raiz->addLayout(b);
  connect(EditNumero, &QLineEdit::editingFinished, this, &TF_ListOrc::EditNumeroExit);
  connect(BitBtn1, &QPushButton::clicked, this, &TF_ListOrc::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TF_ListOrc::EditNumeroExit() {
  if (EditNumero->text().isEmpty() || EditDoc->currentIndex() < 0) return;
  EditNumero->setText(QString::fromStdString(lib::CompletaZeros6(EditNumero->text().toStdString())));
}

void TF_ListOrc::BitBtn1Click() {
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Orc")) return;
  if (EditDoc->currentIndex() < 0) {
    ui::showMessage("O Documento tem que ser preenchido.", ui::Icon::Error);
    EditDoc->setFocus();
    return;
  }
  if (EditNumero->text().trimmed().isEmpty()) {
    ui::showMessage("O Numero tem que ser preenchido.", ui::Icon::Error);
    EditNumero->setFocus();
    return;
  }
  auto* t = new TF_Orc(conn_, this);
  // true compares with the sale number kept in the quote (torc.NumFiscal), false with the quote's
  // own number.
  t->FiltraNumero(EditDoc->currentText() == "NC", lib::CompletaZeros6(EditNumero->text().trimmed().toStdString()));
  t->BotaoConsultarClick();
  mostraOrc(*t);
}

void TF_ListOrc::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return BitBtn2->click();
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
