/*
 * Gives the screen registry a factory for each branch screen, every one working on the same
 * connection.
 */
#include "access/TelasFilial.h"

#include "access/FConProdutoFilial.h"
#include "access/FFaixaControle.h"
#include "access/FFilial.h"
#include "platform/ui/screens.h"

namespace acesso {

void registraTelasFilial(db::Connection& conn, std::function<void()> reinicia) {
  // `reinicia` is captured by copy because the parameter is gone once this function returns;
  // `conn` is only referenced.
  ui::registerScreen("TF_Filial", [&conn, reinicia](QWidget* p) {
    auto* t = new TF_Filial(conn, p);
    t->Reinicia = reinicia;
    return t;
  });
  ui::registerScreen("TF_FaixaControle", [&conn](QWidget* p) { return new TF_FaixaControle(conn, p); });
  ui::registerScreen("TF_ConProdutoFilial", [&conn](QWidget* p) { return new TF_ConProdutoFilial(conn, p); });
  ui::registerScreen("TF_ConProdutoFilialComp", [&conn](QWidget* p) { return new TF_ConProdutoFilialComp(conn, p); });
}

}  // namespace acesso
