/*
 * Runs the cash closing and opening dialogs when a daily closing is due and answers whether work
 * can go on. The status is read again after each dialog, since the user may leave it without
 * acting. VerificaCicloInicial answers true to go on, the two Encerra functions true to stop.
 */
#include "sales/SaidaCaixa.h"

#include <QDialog>

#include "access/Permissao.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/CicloCaixa.h"
#include "screens/TelaComum.h"

namespace vendas {

namespace {

void mostra(const char* classe) {
  if (auto* w = qobject_cast<QDialog*>(ui::createScreen(classe, nullptr))) acesso::ExecutaTela(w);
}

}  // namespace

bool EncerraAposAbertura(db::Connection& c) { return StatusDoCaixa(c) != "Aberto"; }

bool EncerraAposFechamento(db::Connection& c, const rtl::DateTime& agora, int papel) {
  const auto k = CicloAtual(c);
  // Without a current cycle there is nothing to close, so the answer is false.
  return k && EncerraAoSairSemFechar(c, *k, agora, papel);
}

// The clock comes as a function because it is read again after the closing dialog, which may stay
// open for long.
bool VerificaCicloInicial(db::Connection& c, const std::function<rtl::DateTime()>& agora, int papel) {
  const auto k = CicloAtual(c);
  if (!k || !FechamentoDiarioExigido(c, *k, agora(), papel)) return true;
  mostra("TF_CaixaFechamento");
  // The hour that counts is the one at which the closing was left.
  if (StatusDoCaixa(c) != "Fechado") return !EncerraAposFechamento(c, agora(), papel);
  if (!VerificaPermissaoSilenciosa(c, papel, "Botao Visualizar", "TF_CaixaAbertura")) {
    ui::showMessage("O Caixa esta fechado e você não tem permissão para abrir.", ui::Icon::Exclamation);
    return false;
  }
  mostra("TF_CaixaAbertura");
  return !EncerraAposAbertura(c);
}

}  // namespace vendas
