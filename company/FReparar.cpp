/*
 * Takes a typed table name through three gates before any repair: the permission, the allowed
 * characters, and a lookup in the current database that also tells the engine. The server is then
 * asked to check the table, and a passing answer ends the work with nothing changed. Each CHECK or
 * REPAIR answer is reduced to a verdict plus a text, so the verdict steers the next step while the
 * texts pile up into one final report.
 */
#include "company/FReparar.h"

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
  // Push buttons in a QDialog are auto-default, so Enter in the edit would press one of them; with
  // that off, Enter reaches keyPressEvent and only moves the focus.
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

// Escape goes through the Cancel button's click and so ends in reject; Enter acts like Tab and
// does not start a repair.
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

namespace {

// What the server's result rows of CHECK or REPAIR say: done when a "status" row says OK
// and no row is an error; the rows' texts, one a line.
struct Resposta {
  bool ok = false;
  std::string texto;
};

// Rows "error: Corrupt" and "status: Operation failed" give false; a "warning" row followed by
// "status: OK" gives true, because warnings and notes are only copied into the text. An empty
// result gives false, since no OK was seen.
Resposta resposta(const db::Result& linhas) {
  Resposta r;
  bool status = false, erro = false;
  for (const auto& l : linhas) {
    std::string tipo = l["Msg_type"].asString();
    const std::string msg = l["Msg_text"].asString();
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : tipo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tipo == "status" && msg == "OK")
      status = true;
    else if (tipo == "error" || tipo == "status")
      erro = true;
    r.texto += "\r" + tipo + ": " + msg;
  }
  r.ok = status && !erro;
  return r;
}

}  // namespace

void TF_Reparar::BitBtn3Click() {
  if (!VerificaPermissao(conn_, "Botao Alterar", "TF_Reparar")) return;
  const std::string tabela = Edit1->text().trimmed().toStdString();
  // A table name cannot be a bound parameter in CHECK, ALTER or REPAIR, so it becomes part of the
  // statement text. The ranges are plain ASCII: "preço" is refused because its accented letter is
  // made of bytes above 127.
  const bool nomeValido = !tabela.empty() && std::all_of(tabela.begin(), tabela.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!nomeValido) {
    ui::showMessage("Informe o nome de uma tabela (letras, números e sublinhado).", ui::Icon::Error);
    Edit1->setFocus();
    return;
  }
  try {
    const auto tabelas =
        conn_.query("SELECT ENGINE AS e FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT",
                    {{"pT", tabela}});
    if (tabelas.empty()) {
      ui::showMessage("A tabela " + tabela + " não existe no banco de dados.", ui::Icon::Error);
      Edit1->setFocus();
      return;
    }
    const std::string nome = db::quoteIdentifier(tabela);
    const Resposta antes = resposta(conn_.query("CHECK TABLE " + nome));
    if (antes.ok) {
      ui::showMessage("A tabela " + tabela + " foi verificada e não precisava de reparo." + antes.texto,
                      ui::Icon::Information);
      return;
    }
    // InnoDB tables are rebuilt from their own rows (the server's REPAIR does not apply to
    // them); the engines REPAIR serves are repaired by it. Then checked again.
    std::string reparo;
    // Starts true because the ALTER branch has no result rows to judge: it either returns or
    // throws.
    bool reparoOk = true;
    // A failed repair is caught here, not by the outer handler, so the report can still show what
    // the first check found.
    try {
      if (tabelas[0]["e"].asString() == "InnoDB") {
        conn_.execute("ALTER TABLE " + nome + " FORCE");
        reparo = "\rtabela reconstruída";
      } else {
        const Resposta r = resposta(conn_.query("REPAIR TABLE " + nome));
        reparoOk = r.ok;
        reparo = r.texto;
      }
    } catch (const std::exception& e) {
      reparoOk = false;
      reparo = std::string("\r") + e.what();
    }
    // After a failed repair the second check is skipped, and the empty Resposta, whose ok is
    // false, leads to the failure message.
    const Resposta depois = reparoOk ? resposta(conn_.query("CHECK TABLE " + nome)) : Resposta{};
    const std::string relato = "\r\rA verificação encontrou:" + antes.texto + "\r\rReparo:" + reparo +
                               (reparoOk ? "\r\rNova verificação:" + depois.texto : std::string());
    if (depois.ok)
      ui::showMessage("Reparação Efetuada com Sucesso!" + relato);
    else
      ui::showMessage("A tabela " + tabela + " não foi reparada." + relato, ui::Icon::Error);
  } catch (const std::exception& e) {
    ui::showError("reparar a tabela " + tabela, e.what());
  }
}
