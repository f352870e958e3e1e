/*
 * Decides which login step the user meets and reports whether someone is logged in afterwards. At
 * start-up the factory-password test comes first: a hit leads to the forced password change and
 * logs ADMIN in without a login dialog, otherwise a login dialog runs modally. The dialogs answer
 * through the shared PapelLogado, not through the result of exec, so that global must be zero
 * before one is shown again.
 */
#include "access/LoginSistema.h"

#include <QDialog>

#include "access/FLogin.h"
#include "access/FLoginBio.h"
#include "access/Logado.h"
#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/db/db.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/messages.h"

namespace acesso {
namespace {

constexpr const char* kTitulo = "Primeiro acesso";

std::optional<std::string> pedeSenha(const std::string& rotulo) {
  return ui::service().input({.title = kTitulo, .label = rotulo, .preset = {}, .password = true});
}

// The first start: ADMIN chooses its own password before anyone works in the system.
bool TrocaSenhaAdmin(db::Connection& conn, const UsuarioLogin& admin, const std::string& senhaFabrica) {
  for (;;) {
    auto nova = pedeSenha("Primeiro acesso ao sistema: digite a nova senha do usuario ADMIN:");
    if (!nova) return false;
    // The factory password is refused because storing it again would make AdminComSenhaFabrica
    // match at the next start too.
    if (nova->empty() || nova->size() > 50 || *nova == senhaFabrica) {
      ui::showMessage("A nova senha deve ter de 1 a 50 caracteres e ser diferente da senha de fábrica.",
                      ui::Icon::Error, "Atenção");
      continue;
    }
    auto repetida = pedeSenha("Digite novamente a nova senha do usuario ADMIN:");
    if (!repetida) return false;
    if (*repetida != *nova) {
      ui::showMessage("As senhas digitadas não conferem, tente novamente.", ui::Icon::Error, "Atenção");
      continue;
    }
    GravaSenha(conn, admin.controle, *nova);
    return true;
  }
}

bool mostra(QDialog* tela) {
  tela->exec();
  return PapelLogado > 0;
}

}  // namespace

bool LoginInicial(db::Connection& conn, const std::string& leitor, const std::string& senhaFabrica,
                  QWidget* parent) {
  std::optional<UsuarioLogin> admin;
  try {
    admin = AdminComSenhaFabrica(conn, senhaFabrica);
    // A cancelled prompt and a database error, from the read or from GravaSenha, both end the
    // program, so the login as ADMIN below follows only a stored new password.
    if (admin && !TrocaSenhaAdmin(conn, *admin, senhaFabrica)) {
      EncerraAplicacao()();
      return false;
    }
  } catch (const std::exception& e) {
    ui::showError("login", e.what());
    EncerraAplicacao()();
    return false;
  }
  if (admin) {
    UsuarioLogado = static_cast<int>(admin->controle);
    PapelLogado = static_cast<int>(admin->papel);
    return true;
  }
  if ((leitor == "DigitalPersona" && devices::fingerprintReader().serviceAvailable()) || leitor == "IDBio")
    return mostra(new TF_LoginBio(conn, leitor, parent));
  return mostra(new TF_Login(conn, parent));
}

bool NovoLogin(db::Connection& conn, const std::string& leitor, QWidget* parent) {
  // Without this reset, a dialog closed without a login would leave the previous role in place and
  // mostra would answer true.
  PapelLogado = 0;
  if (devices::fingerprintReader().serviceAvailable()) return mostra(new TF_LoginBio(conn, leitor, parent));
  return mostra(new TF_Login(conn, parent));
}

}  // namespace acesso
