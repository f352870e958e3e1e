/*
 * Changes the password of the MySQL account this program is connected with. The save button checks
 * the three fields locally, then AlteraSenha encodes the new password, has the server hash it,
 * alters the account on each of its hosts and writes the encoded value to the ini file. Only when
 * all of that succeeds does the dialog close and call Reinicia, whose default sets
 * ReiniciarPrograma and leaves the event loop. The connection comes from the TDm_Base passed in,
 * which must outlive the dialog.
 */
#include "app/FSenhaMySQL.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <regex>
#include <stdexcept>

#include "lib/ConfigIni.h"
#include "app/DmBase.h"
#include "lib/system_helpers.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace {

// The limit of 20 applies to all three fields; together with the minimum checked on saving, a new
// password has 8 to 20 characters.
QLineEdit* senha(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(20);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

}  // namespace

TF_SenhaMySQL::TF_SenhaMySQL(TDm_Base& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dm_(dm) {
  setWindowTitle(QString::fromUtf8("Alterar senha do servidor MySQL"));
  setStyleSheet("TF_SenhaMySQL { background: white; }");
  setAttribute(Qt::WA_DeleteOnClose, false);
  Image1 = new QLabel(this);
  GBEdits = new QGroupBox(this);
  Label5 = new QLabel(QString::fromUtf8("Senha Atual:"), GBEdits);
  EditSenhaAtual = senha(GBEdits);
  EditNovaSenha = senha(GBEdits);
  EditNovaSenhaRepetir = senha(GBEdits);
  auto* campos = new QVBoxLayout(GBEdits);
  campos->addWidget(Label5);
  campos->addWidget(EditSenhaAtual);
  campos->addWidget(new QLabel(QString::fromUtf8("Nova senha:"), GBEdits));
  campos->addWidget(EditNovaSenha);
  campos->addWidget(new QLabel(QString::fromUtf8("Repetir nova senha:"), GBEdits));
  campos->addWidget(EditNovaSenhaRepetir);
  GBSalvar = new QGroupBox(this);
  BotaoCancelar = new QPushButton(QString::fromUtf8("&Cancelar"), GBSalvar);
  BotaoSalvar = new QPushButton(QString::fromUtf8("S&alvar"), GBSalvar);
  // Without auto-default, a focused button leaves Enter to the dialog, whose keyPressEvent moves
  // the focus on. Otherwise Enter on a button would click it.
  BotaoCancelar->setAutoDefault(false);
  BotaoSalvar->setAutoDefault(false);
  auto* botoes = new QHBoxLayout(GBSalvar);
  botoes->addWidget(BotaoCancelar);
  botoes->addWidget(BotaoSalvar);
  auto* direita = new QVBoxLayout;
  direita->addWidget(GBEdits);
  direita->addWidget(GBSalvar);
  auto* tudo = new QHBoxLayout(this);
  tudo->addWidget(Image1);
  tudo->addLayout(direita);

  Reinicia = [] {
    ReiniciarPrograma = true;
    QCoreApplication::quit();
  };
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotaoSalvar, &QPushButton::clicked, this, [this] { BotaoSalvarClick(); });
}

void TF_SenhaMySQL::showEvent(QShowEvent* e) {
  // With no current password the empty edit is what matches it.
  const bool temSenha = !dm_.ZConnection1.params().password.empty();
  Label5->setEnabled(temSenha);
  EditSenhaAtual->setEnabled(temSenha);
  QDialog::showEvent(e);
}

void TF_SenhaMySQL::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    case Qt::Key_Escape:
      // Escape goes through the button, so it takes the same path as a click on cancel.
      BotaoCancelar->click();
      return;
    case Qt::Key_F4:
      ui::showMessage("Tecla bloqueada.", ui::Icon::Error, ui::kCaptionInfo);
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Checks run in the order current password, length, repetition. The first failure shows its
// message, puts the focus on the field concerned and leaves the dialog open with nothing changed.
void TF_SenhaMySQL::BotaoSalvarClick() {
  auto recusa = [](const char* texto, QLineEdit* edit) {
    ui::showMessage(texto, ui::Icon::Error);
    edit->setFocus();
  };
  const std::string atual = EditSenhaAtual->text().toStdString();
  const std::string nova = EditNovaSenha->text().toStdString();
  // Compared with the password the connection was opened with, without asking the server.
  if (atual != dm_.ZConnection1.params().password) return recusa("A Senha atual esta errada.", EditSenhaAtual);
  // Counts the characters of the QString, not the bytes of the UTF-8 copy: "senhaçã" has 7
  // characters and is refused, though it takes 9 bytes.
  if (EditNovaSenha->text().size() < 8)
    return recusa("A Nova senha deve ter no minimo 8 digitos.", EditNovaSenha);
  if (nova != EditNovaSenhaRepetir->text().toStdString())
    return recusa("A Nova senha esta diferente da digitada no campo repetir.", EditNovaSenhaRepetir);
  try {
    // A file that could not be written showed its own box.
    if (!AlteraSenha(nova)) return;
  } catch (const std::exception& e) {
    ui::showError("alterar senha do servidor MySQL", e.what());
    return;
  }
  ui::showMessage("Senha alterada com sucesso o sistema sera reiniciado.", ui::Icon::Information);
  accept();
  // Comes after accept(), so the dialog is already closed when the event loop is told to end. An
  // empty function skips the restart.
  if (Reinicia) Reinicia();
}

// The account of the connection gets the new password on every host it is defined for;
// the password reaches the server only as a bound value (the server hashes it), and the
// account statement carries only that hash and names read from the server itself.
bool TF_SenhaMySQL::AlteraSenha(const std::string& nova) {
  db::Connection& c = dm_.ZConnection1;
  const std::string usuario = c.params().user;
  // Without a recorded connection section, the password goes to the section of branch 1.
  const std::string secao = dm_.SecaoConexao.empty() ? app::SecaoFilial(1) : dm_.SecaoConexao;
  // Sealed before the server changes, so a value that cannot be stored stops here.
  const std::string codificada = lib::CodificaTexto("C", nova);
  // The result "1" is treated as the mark of a failed encoding. This check and the two throws
  // below come before the first ALTER USER, so each of them leaves the account as it was.
  if (codificada == "1") throw std::runtime_error("Não foi possível codificar a nova senha.");

  // An empty result becomes an empty hash, which the pattern check refuses along with everything
  // else that is not an asterisk and 40 uppercase hex digits. The older 16-digit hash format is
  // refused too.
  const auto h = c.query("SELECT PASSWORD(:pPassword) AS Hash", {{"pPassword", nova}});
  const std::string hash = h.empty() ? std::string() : h[0]["Hash"].asString();
  if (!std::regex_match(hash, std::regex("\\*[0-9A-F]{40}")))
    throw std::runtime_error("O servidor não gerou a senha.");
  // The server itself quotes the account names it holds and the hash into the statements.
  const auto comandos = c.query(
      "SELECT CONCAT('ALTER USER ', QUOTE(User), '@', QUOTE(Host), ' IDENTIFIED BY PASSWORD ', "
      "QUOTE(:pHash)) AS Comando FROM mysql.user WHERE User = :pU",
      {{"pU", usuario}, {"pHash", hash}});
  if (comandos.empty()) throw std::runtime_error("Usuário " + usuario + " não encontrado no servidor.");
  for (const auto& r : comandos) c.execute(r["Comando"].asString());
  c.execute("FLUSH PRIVILEGES");

  // The file is written only after the server accepted the statements, so a refused change keeps
  // the stored password that still works.
  ini::IniFile f(os::programFolder() / app::kVorlenIni);
  f.writeString(secao, "Senha", codificada);
  return app::SalvaVorlenIni(f);
}
