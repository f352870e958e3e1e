/*
 * Turns one received cheque into an issued one. The constructor loads the active suppliers and
 * payment types, and Repassar gathers supplier, date, document and number for
 * cheques::RepassaCheque, which does the writing. Only a successful pass-on sets emitido_ and
 * accepts the dialog, so a caller can read Emitido() once it closes.
 */
#include "finance/cheques/FChequeRepassar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "finance/cheques/Cheques.h"
#include "platform/ui/messages.h"

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_ChequeRepassar::TF_ChequeRepassar(db::Connection& conn, std::int64_t recebido, QWidget* parent)
    : QDialog(parent), conn_(conn), recebido_(recebido) {
  setObjectName("F_ChequeRepassar");
  setWindowTitle("Repassar cheque Recebido para cheque Emitido");
  DbFornecedor = new QComboBox(this);
  DbFornecedor->setObjectName("DbFornecedor");
  EditData = new QDateEdit(this);
  EditData->setObjectName("EditData");
  EditData->setDisplayFormat("dd/MM/yyyy");
  EditData->setCalendarPopup(true);
  EditData->setDate(QDate::currentDate());
  EditDocumento = new QLineEdit(this);
  EditDocumento->setObjectName("EditDocumento");
  EditDocumento->setMaxLength(5);
  EditNumero = new QLineEdit(this);
  EditNumero->setObjectName("EditNumero");
  EditNumero->setMaxLength(9);
  DbTipoVenda = new QComboBox(this);
  DbTipoVenda->setObjectName("DbTipoVenda");
  BotaoRepassar = new QPushButton("Repassar", this);
  BotaoRepassar->setObjectName("BotaoRepassar");
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one; here
  // Enter moves to the next field.
  for (auto* b : {BotaoRepassar, BotaoCancelar}) b->setAutoDefault(false);
  auto* f = new QFormLayout(this);
  f->addRow("Fornecedor", DbFornecedor);
  f->addRow("Data", EditData);
  auto* origem = new QGroupBox("Origem", this);
  auto* fo = new QFormLayout(origem);
  fo->addRow("Documento", EditDocumento);
  fo->addRow("Número", EditNumero);
  f->addRow(origem);
  auto* tipo = new QGroupBox("Tipo de Compra", this);
  (new QHBoxLayout(tipo))->addWidget(DbTipoVenda);
  f->addRow(tipo);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BotaoRepassar);
  botoes->addWidget(BotaoCancelar);
  f->addRow(botoes);
  connect(BotaoRepassar, &QPushButton::clicked, this, [this] { Repassar(); });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] { reject(); });
  try {
    // A NULL Ativo counts as active and only 'N' hides a row. The key travels as item data, so two
    // suppliers with the same name stay distinct.
    for (const auto& l :
         conn_.query("SELECT Controle, Nome FROM tforn WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome, Controle"))
      DbFornecedor->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
    for (const auto& l :
         conn_.query("SELECT Controle, Nome FROM ttipopagamento WHERE Ativo IS NULL OR Ativo <> 'N' ORDER BY Nome"))
      DbTipoVenda->addItem(str(l["Nome"].asString()), QVariant::fromValue<qlonglong>(l["Controle"].asInt()));
  } catch (const std::exception& e) {
    ui::showError("consultar fornecedores e tipos de pagamento", e.what());
  }
  // A combo selects its first item when filled; -1 forces a deliberate choice, which Repassar
  // checks for the supplier.
  DbFornecedor->setCurrentIndex(-1);
  DbTipoVenda->setCurrentIndex(-1);
  DbFornecedor->setFocus();
}

void TF_ChequeRepassar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_ChequeRepassar::Repassar() {
  cheques::Repasse r;
  r.fornecedor = DbFornecedor->currentIndex() < 0 ? 0 : DbFornecedor->currentData().toLongLong();
  // No selection was mapped to 0, so this one test covers both an empty combo and an invalid key,
  // before the database is touched.
  if (r.fornecedor < 1) {
    ui::showMessage("O Fornecedor tem que ser preenchido.", ui::Icon::Error);
    DbFornecedor->setFocus();
    DbFornecedor->showPopup();
    return;
  }
  const QDate d = EditData->date();
  r.data = {d.year(), d.month(), d.day()};
  r.documento = EditDocumento->text().trimmed().toStdString();
  r.numero = EditNumero->text().trimmed().toStdString();
  cheques::ResultadoRepasse res;
  try {
    // The pass-on can fail in two ways: an exception, or a normal return with the reason in
    // recusa. Both leave the dialog open with the input intact and emitido_ still 0.
    res = cheques::RepassaCheque(conn_, recebido_, r);
  } catch (const std::exception& e) {
    ui::showMessage(std::string("Não foi possivel efetuar o repasse.\r\r") + e.what(), ui::Icon::Error);
    return;
  }
  if (!res.recusa.empty()) {
    ui::showMessage("Não foi possivel efetuar o repasse.\r\r" + res.recusa, ui::Icon::Error);
    return;
  }
  // Set before accept(), so the number is there when the dialog's exec() returns.
  emitido_ = res.emitido;
  ui::showMessage("Repasse efetuado com sucesso.");
  accept();
}
