/*
 * Registers a window factory for each report description under its filtro name, then the regional
 * consult's; the factories hold references, so conn and the descriptions must outlive them.
 */
#include "sales/relatorios/TelasRelatoriosVenda.h"

#include "platform/ui/screens.h"
#include "sales/relatorios/FRVendaPeriodo.h"
#include "sales/relatorios/FVendaRegiao.h"

namespace relvenda {

void registraTelasRelatoriosVenda(db::Connection& conn) {
  for (const auto& d : Relatorios())
    ui::registerScreen(d.filtro, [&conn, &d](QWidget* p) { return new TF_RVendaPeriodo(conn, d, p); });
  ui::registerScreen("TF_VendaRegiao", [&conn](QWidget* p) { return new TF_VendaRegiao(conn, p); });
}

}  // namespace relvenda
