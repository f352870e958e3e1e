/*
 * Registers a factory for each purchasing screen under its class name. The factories hold the
 * connection by reference, so it must outlive them.
 */
#include "finance/compras/TelasCompras.h"

#include "finance/compras/FCompra.h"
#include "finance/compras/FNFeManifestar.h"
#include "finance/compras/FPed.h"
#include "finance/compras/FRCompraFiltro.h"
#include "platform/ui/screens.h"

namespace compras {

void registraTelasCompras(db::Connection& conn) {
  ui::registerScreen("TF_Compra", [&conn](QWidget* p) { return new TF_Compra(conn, p); });
  ui::registerScreen("TF_Ped", [&conn](QWidget* p) { return new TF_Ped(conn, p); });
  ui::registerScreen("TF_ListCompra", [&conn](QWidget* p) { return new TF_ListCompra(conn, p); });
  // Five names share one form class, which receives the name too. The captured pointers are to
  // string literals, so they stay valid after the loop.
  for (const char* classe :
       {"TF_RCompraDia", "TF_RCompraFornecedor", "TF_RCompraComprador", "TF_RCompraProduto", "TF_RCompraGrupo"})
    ui::registerScreen(classe, [&conn, classe](QWidget* p) { return new TF_RCompraFiltro(conn, classe, p); });
  ui::registerScreen("TF_NFeManifestar", [&conn](QWidget* p) { return new TF_NFeManifestar(conn, p); });
}

}  // namespace compras
