#include "sales/TelasVendas.h"

#include "platform/ui/screens.h"
#include "sales/FOrc.h"
#include "sales/FOrcamDia.h"
#include "sales/FListVenda.h"
#include "sales/FVenda.h"

namespace vendas {

void registraTelasVendas(db::Connection& conn) {
  ui::registerScreen("TF_Orc", [&conn](QWidget* p) { return new TF_Orc(conn, p); });
  ui::registerScreen("TF_Venda", [&conn](QWidget* p) { return new TF_Venda(conn, p); });
  ui::registerScreen("TF_ListVenda", [&conn](QWidget* p) { return new TF_ListVenda(conn, p); });
  ui::registerScreen("TF_OrcamDia", [&conn](QWidget* p) { return new TF_OrcamDia(conn, p); });
}

}  // namespace vendas
