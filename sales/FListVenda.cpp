/*
 * Fills the search controls of a TF_Venda with the chosen kind and number, runs its query and
 * passes it to mostraVenda. Padding depends on the kind, so the click handler repeats
 * EditNumeroExit before it copies the number.
 */
#include "sales/FListVenda.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "platform/ui/messages.h"
#include "sales/FVenda.h"

TF_ListVenda::TF_ListVenda(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_ListVenda");
  setWindowTitle("Consulta Nota de Venda");
  auto* l = new QVBoxLayout(this);
  EditDoc = new QComboBox(this);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItems({"NC", "NF-E", "CF-E"});
  EditDoc->setCurrentIndex(-1);
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  l->addWidget(EditDoc);
  l->addWidget(EditNumero);
  auto* b = new QHBoxLayout;
  BitBtn1 = new QPushButton("&Visualizar", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("&Cancelar", this);
  BitBtn2->setObjectName("BitBtn2");
  for (auto* x : {BitBtn1, BitBtn2}) {
    x->setAutoDefault(false);
    b->addWidget(x);
  }
  l->addLayout(b);
  mostraVenda = [](TF_Venda& v) { v.exec(); };
  connect(EditNumero, &QLineEdit::editingFinished, this, &TF_ListVenda::EditNumeroExit);
  connect(BitBtn1, &QPushButton::clicked, this, &TF_ListVenda::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_ListVenda::EditNumeroExit() {
  const QString n = EditNumero->text().trimmed();
  if (n.isEmpty()) return;
  const QString k = EditDoc->currentText();
  // "42" becomes "000000042" for NF-E and "000042" for NC or CF-E. A longer number is not cut, and
  // without a kind the text stays as typed.
  if (k == "NF-E")
    EditNumero->setText(n.rightJustified(9, '0'));
  else if (k == "NC" || k == "CF-E")
    EditNumero->setText(n.rightJustified(6, '0'));
}

void TF_ListVenda::BitBtn1Click() {
  if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_Venda")) return;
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
  // The kind may have changed since the number field was left: "000042" padded under NC has to
  // become "000000042" under NF-E before the search.
  EditNumeroExit();
  // The editor lives on the stack, so mostraVenda must be finished with it when it returns.
  TF_Venda v(conn_, this);
  // "Numero" for a sale number, "Numero Fiscal" for a fiscal one; every period.
  v.ComboBoxCampos->setCurrentIndex(EditDoc->currentText() == "NC" ? 4 : 5);
  v.ComboBoxPeriodo->setCurrentIndex(2);
  v.EditCriterioRapido->setText(EditNumero->text());
  v.BotaoConsultarClick();
  mostraVenda(v);
}

void TF_ListVenda::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    BitBtn2->click();
    return;
  }
  QDialog::keyPressEvent(e);
}
