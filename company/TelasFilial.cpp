/*
 * Connects the branch and cloud product screens to the registry by giving each name a function
 * that builds its window. Those functions hold a reference to the connection but their own copies
 * of the restart callback and the cloud parameters. Two of them can decline to open by returning
 * null.
 */
#include "company/TelasFilial.h"

#include "company/FConProdutoFilial.h"
#include "company/FConProdutoFilialTodos.h"
#include "lib/FilaExportacao.h"
#include "platform/ui/messages.h"
#include "company/FFaixaControle.h"
#include "company/FFilial.h"
#include "company/FProdNuvem.h"
#include "jobs/ExportaNuvem.h"
#include "platform/ui/screens.h"

namespace acesso {

void registraTelasFilial(db::Connection& conn, std::function<void()> reinicia) {
  ui::registerScreen("TF_Filial", [&conn, reinicia](QWidget* p) {
    auto* t = new TF_Filial(conn, p);
    t->Reinicia = reinicia;
    return t;
  });
  ui::registerScreen("TF_FaixaControle", [&conn](QWidget* p) { return new TF_FaixaControle(conn, p); });
  ui::registerScreen("TF_ConProdutoFilial", [&conn](QWidget* p) { return new TF_ConProdutoFilial(conn, p); });
  ui::registerScreen("TF_ConProdutoFilialComp", [&conn](QWidget* p) { return new TF_ConProdutoFilialComp(conn, p); });
  // The all-branches table opens only when another active branch exists.
  ui::registerScreen("TF_ConProdutoFilialTodos", [&conn](QWidget* p) -> QWidget* {
    // Checked when the screen is asked for, not at registration, so a branch added meanwhile
    // counts.
    if (!lib::ExisteFilial(conn, CnpjEmpresa(conn))) {
      ui::showMessage("Não existe nenhuma filial cadastrada.", ui::Icon::Exclamation);
      return nullptr;
    }
    return new TF_ConProdutoFilialTodos(conn, p);
  });
}

void registraTelaProdNuvem(db::Connection& conn, const db::ConnectParams& nuvem) {
  ui::registerScreen("TF_ProdNuvem", [&conn, nuvem](QWidget* p) -> QWidget* {
    if (!PodeAbrirProdNuvem(conn)) return nullptr;
    // Stays empty when the installation code cannot be read; the screen still opens, with an empty
    // code.
    std::string codigo;
    try {
      codigo = jobs::CodigoInstalacaoLocal(conn);
    } catch (const std::exception&) {
    }
    return new TF_ProdNuvem(conn, nuvem, codigo, p);
  });
}

}  // namespace acesso
