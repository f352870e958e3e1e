/*
 * Takes a table name from the operator, has the server repair that table and reports the outcome.
 * BitBtn3Click does the work in a fixed order: permission, spelling of the name, existence in the
 * current database, repair, reading of the result rows. A step that fails ends the run with the
 * dialog still open, so another name can be tried.
 */
#include "access/FReparar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

TF_Reparar::TF_Reparar(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Reparar");
  setWindowTitle("Reparar Tabela");
  Label1 = new QLabel("REPARAR TABELA", this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  BitBtn3 = new QPushButton("&Reparar", this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn4 = new QPushButton("Cancelar", this);
  BitBtn4->setObjectName("BitBtn4");
  // QDialog makes its push buttons auto-default, which would let Enter press one; here Enter only
  // moves the focus, as keyPressEvent arranges.
  for (auto* b : {BitBtn3, BitBtn4}) b->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(BitBtn3);
  botoes->addWidget(BitBtn4);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Label1);
  l->addWidget(Edit1);
  l->addLayout(botoes);
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Reparar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BitBtn4->click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_Reparar::BitBtn3Click() {
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_Reparar")) return;
  const std::string tabela = Edit1->text().trimmed().toStdString();
  // REPAIR TABLE takes no bound parameter for the name, so the name becomes part of the statement
  // text and is limited to ASCII letters, digits and underscore. The test runs on UTF-8 bytes: an
  // accented letter has bytes above 127 and is refused.
  const bool nomeValido = !tabela.empty() && std::all_of(tabela.begin(), tabela.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!nomeValido) {
    ui::showMessage("Informe o nome de uma tabela (letras, números e sublinhado).", ui::Icon::Error);
    Edit1->setFocus();
    return;
  }
  try {
    if (conn_.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT",
                    {{"pT", tabela}})
            .empty()) {
      ui::showMessage("A tabela " + tabela + " não existe no banco de dados.", ui::Icon::Error);
      Edit1->setFocus();
      return;
    }
    const auto linhas = conn_.query("REPAIR TABLE " + db::quoteIdentifier(tabela));
    // The server says per row: "status" OK when repaired; "error" (or a status other than
    // OK) when not; "note"/"warning" rows tell why (an engine that does not repair).
    bool reparada = false, erro = false;
    std::string texto;
    for (const auto& r : linhas) {
      const std::string tipo = r["Msg_type"].asString(), msg = r["Msg_text"].asString();
      if (tipo == "status" && msg == "OK")
        reparada = true;
      else if (tipo == "error" || tipo == "status")
        erro = true;
      texto += "\r" + tipo + ": " + msg;
    }
    // Success needs an OK status and no error row. An answer with just a note row leaves both
    // flags false and ends in the failure message.
    if (reparada && !erro)
      ui::showMessage("Reparação Efetuada com Sucesso!");
    else
      ui::showMessage("A tabela " + tabela + " não foi reparada. O servidor respondeu:\r" + texto, ui::Icon::Error);
  } catch (const std::exception& e) {
    ui::showError("reparar a tabela " + tabela, e.what());
  }
}
