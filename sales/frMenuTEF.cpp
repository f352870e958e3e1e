/*
 * Lets the operator pick one entry of a list and closes with 1 for a choice, 2 for cancel or 4 for
 * going back; the caller then reads the row from ItemSelecionado. The key filter records in
 * digito_ whether the last key was a digit, and the row-change handler uses that to tell a typed
 * shortcut from plain movement through the list.
 */
#include "sales/frMenuTEF.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendas {

TFormMenuTEF::TFormMenuTEF(QWidget* parent) : QDialog(parent) {
  setObjectName("FormMenuTEF");
  setWindowTitle(QString::fromUtf8("Selecione uma opção"));
  resize(624, 400);
  auto* l = new QVBoxLayout(this);
  titulo_ = new QLabel;
  titulo_->setMinimumHeight(50);
  titulo_->setAlignment(Qt::AlignCenter);
  l->addWidget(titulo_);
  lista_ = new QListWidget;
  lista_->installEventFilter(this);
  l->addWidget(lista_, 1);
  auto* b = new QHBoxLayout;
  btVoltar_ = new QPushButton("Voltar");
  auto* btCancelar = new QPushButton("Cancelar");
  auto* btOk = new QPushButton("&OK");
  btOk->setDefault(true);
  b->addWidget(btVoltar_);
  b->addStretch();
  b->addWidget(btCancelar);
  b->addWidget(btOk);
  l->addLayout(b);
  connect(btVoltar_, &QPushButton::clicked, this, [this] { done(4); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { done(2); });
  connect(btOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(lista_, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
  connect(lista_, &QListWidget::currentRowChanged, this, [this](int) {
    // Row changes made before the dialog is shown, such as while SetOpcoes fills the list, must
    // not close it.
    if (UsaTeclasDeAtalho && digito_ && isVisible()) done(1);
  });
}

void TFormMenuTEF::SetTitulo(const std::string& t) { titulo_->setText(QString::fromStdString(t)); }

void TFormMenuTEF::SetOpcoes(const std::vector<std::string>& o) {
  lista_->clear();
  for (const auto& s : o) lista_->addItem(QString::fromStdString(s));
}

int TFormMenuTEF::ItemSelecionado() const { return lista_->currentRow(); }

void TFormMenuTEF::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  lista_->setFocus();
  if (lista_->count() > 0) lista_->setCurrentRow(0);
  digito_ = false;
}

bool TFormMenuTEF::eventFilter(QObject* o, QEvent* e) {
  if (o == lista_ && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    digito_ = !t.isEmpty() && t.at(0).isDigit();
    // The list's own search picks the next option beginning with the typed character.
    if (digito_)
      for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->text().startsWith(t.at(0))) {
          // Setting the row that is already current emits no currentRowChanged, so typing the
          // number of the first, preselected option has to close the dialog here.
          if (i == lista_->currentRow() && UsaTeclasDeAtalho) done(1);
          else lista_->setCurrentRow(i);
          // Consumed, so the list's own key search does not move the row again.
          return true;
        }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace vendas
