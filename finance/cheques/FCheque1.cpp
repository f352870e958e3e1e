/*
 * Specialises TelaCheque for issued cheques: the constructor hands the base the issued description
 * and adds the menu item that opens the period list. Each showing reloads the combos and starts an
 * empty record. The overrides give the base the default issuer and the way a row is deleted.
 */
#include "finance/cheques/FCheque1.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "finance/cheques/FListCheque.h"
#include "platform/ui/messages.h"

TF_Cheque1::TF_Cheque1(db::Connection& conn, QWidget* parent)
    : TelaCheque(conn, cheques::kEmitido, "Cadastro de Cheques Emitido", parent) {
  setObjectName("F_Cheque1");
  classe_ = "TF_Cheque1";
  Chequesemitidos1 = Listagem->addAction("Cheques emitidos");
  Chequesemitidos1->setObjectName("Chequesemitidos1");
  connect(Chequesemitidos1, &QAction::triggered, this, [this] {
    TF_ListCheque l(conn_, cheques::kEmitido, this);
    l.exec();
  });
}

void TF_Cheque1::showEvent(QShowEvent* e) {
  TelaCheque::showEvent(e);
  try {
    abreListas();
  } catch (const std::exception& x) {
    ui::showError("consultar fornecedores, bancos e tipos de pagamento", x.what());
  }
  // Leaving the search page makes the base reopen the selected grid row, so novaLinha has to come
  // after this switch.
  PageControl1->setCurrentWidget(TabCadastro);
  novaLinha();
  EditControle->setFocus();
}

QString TF_Cheque1::emitentePadrao() const {
  try {
    const auto r = conn_.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
    return r.empty() ? QString() : QString::fromStdString(r[0]["Empresa"].asString());
  } catch (const std::exception&) {
    return {};
  }
}

void TF_Cheque1::excluiLinha(std::int64_t controle) { cheques::ExcluiChequeEmitido(conn_, controle); }
