#include "sales/TelasTEF.h"

#include <QVariant>

#include "platform/ui/screens.h"
#include "sales/FTEF.h"
#include "sales/frPrincipal.h"

namespace vendas {

void registraTelasTEF(db::Connection& conn) {
  // The screen is released when it closes; the menu sets "Operacao" and "PwOper" as
  // properties before showing it.
  ui::registerScreen("TF_TEF", [&conn](QWidget* p) {
    auto* t = new TF_TEF(conn, p);
    t->setAttribute(Qt::WA_DeleteOnClose);
    return t;
  });
  ui::registerScreen("TFormPrincipal", [&conn](QWidget* p) {
    auto* t = new TFormPrincipal(conn, p);
    t->setAttribute(Qt::WA_DeleteOnClose);
    return t;
  });
}

}  // namespace vendas
