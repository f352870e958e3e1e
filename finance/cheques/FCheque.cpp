/*
 * Adds to the shared cheque screen what only received cheques need: a pass-on button, a list entry
 * in the menu and a customer lookup on F1. The pass-on works on the stored row, so Repassar()
 * saves the page, opens the dialog and then reloads the cheque. The state of the button and of the
 * deposit date follows repassado_, and verificarepasse() must run again whenever that may have
 * changed.
 */
#include "finance/cheques/FCheque.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "finance/cheques/FChequeRepassar.h"
#include "finance/cheques/FListCheque.h"
#include "platform/ui/messages.h"
#include "registry/customers/FConCliente.h"

TF_Cheque::TF_Cheque(db::Connection& conn, QWidget* parent)
    : TelaCheque(conn, cheques::kRecebido, "Cadastro de Cheques Recebido", parent) {
  setObjectName("F_Cheque");
  classe_ = "TF_Cheque";
  BotaoRepassar = new QPushButton("Repassar", EditDeposito->parentWidget());
  BotaoRepassar->setObjectName("BotaoRepassar");
  // Keeps Enter in another field of a dialog from pressing this button.
  BotaoRepassar->setAutoDefault(false);
  if (auto* f = qobject_cast<QFormLayout*>(EditDeposito->parentWidget()->layout())) f->addRow("", BotaoRepassar);
  ChequesRecebido1 = Listagem->addAction("Cheques Recebido");
  ChequesRecebido1->setObjectName("ChequesRecebido1");
  connect(ChequesRecebido1, &QAction::triggered, this, [this] {
    TF_ListCheque l(conn_, cheques::kRecebido, this);
    l.exec();
  });
  connect(BotaoRepassar, &QPushButton::clicked, this, [this] { Repassar(); });
  DbPessoa->installEventFilter(this);
  // Repassar() opens the dialog through this member, so the step can be replaced without touching
  // the save and reload around it.
  abreRepasse = [this](std::int64_t recebido) {
    TF_ChequeRepassar r(conn_, recebido, this);
    r.exec();
  };
}

bool TF_Cheque::eventFilter(QObject* o, QEvent* e) {
  // F1 on the customer box: the customer lookup, which hands back the chosen customer.
  if (o == DbPessoa && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    std::string marca = "F_Cheque";
    // An invalid QVariant removes the property, so a choice left from an earlier lookup is not
    // taken for a new one when the user picks nobody.
    setProperty("TChequeCliente", QVariant());
    // QPointer becomes null if the dialog is destroyed while open, and deleting null does nothing.
    QPointer<TF_ConCliente> d = new TF_ConCliente(conn_, OpcoesConCliente{"1", &marca, nullptr}, this);
    mostraConsultaCliente(*d);
    delete d.data();
    const QVariant k = property("TChequeCliente");
    // findData gives -1 for a customer not in the box, which leaves it with no selection.
    if (k.isValid()) DbPessoa->setCurrentIndex(DbPessoa->findData(QVariant::fromValue<qlonglong>(k.toLongLong())));
    return true;
  }
  return TelaCheque::eventFilter(o, e);
}

void TF_Cheque::showEvent(QShowEvent* e) {
  TelaCheque::showEvent(e);
  try {
    abreListas();
  } catch (const std::exception& x) {
    ui::showError("consultar clientes, bancos e tipos de pagamento", x.what());
  }
  PageControl1->setCurrentWidget(TabCadastro);
  // The lists are filled before the new row is started, and a failure to load them is reported
  // without stopping the screen from opening.
  novaLinha();
  verificarepasse();
  DbPessoa->setFocus();
}

QString TF_Cheque::emitentePadrao() const { return DbPessoa->currentText(); }

void TF_Cheque::excluiLinha(std::int64_t controle) { cheques::ExcluiChequeRecebido(conn_, controle); }

// With repassado_ at 40 the date is labelled "Repassado" and locked, since it now holds the
// pass-on date; at 0 both it and the button are open again.
void TF_Cheque::verificarepasse() {
  const bool repassado = repassado_ > 0;
  LabelDeposito->setText(repassado ? "Repassado" : "Depositado");
  EditDeposito->setReadOnly(repassado);
  EditDeposito->setEnabled(!repassado);
  BotaoRepassar->setText(repassado ? "Repassado" : "Repassar");
  BotaoRepassar->setEnabled(!repassado);
}

void TF_Cheque::Repassar() {
  if (repassado_ > 0) return;
  if (!permite("Botao Alterar")) return;
  // A cheque not saved yet has no code to link by: it is saved first, with its checks.
  std::int64_t k = Atual();
  if (!k) {
    const auto ch = daTela(true);
    if (!ch) return;
    if (const auto r = cheques::VerificaCheque(tipo_, *ch)) {
      ui::showMessage(r->mensagem, ui::Icon::Error);
      return;
    }
    try {
      k = cheques::GravaCheque(conn_, tipo_, *ch, true);
    } catch (const std::exception& e) {
      ui::showError("gravar o cheque", e.what());
      return;
    }
    // Moves the screen to the saved row, so cancelling the dialog leaves an existing cheque on the
    // page, not an unsaved one.
    Abre(k);
  } else {
    // Pending changes of the page are saved with the link, as the pass-on posts the row.
    const auto ch = daTela(true);
    if (!ch) return;
    try {
      // Must precede the dialog: RepassaCheque copies from the database, and saving afterwards
      // would write the page's old Deposito over the pass-on date.
      cheques::GravaCheque(conn_, tipo_, *ch, false);
    } catch (const std::exception& e) {
      ui::showError("gravar o cheque", e.what());
      return;
    }
  }
  abreRepasse(k);
  // The pass-on changes the row directly in the database, so the page is reloaded before the
  // button is set.
  Abre(k);
  verificarepasse();
}
