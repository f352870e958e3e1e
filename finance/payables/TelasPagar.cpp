/*
 * Registers a factory under each payables screen's class name, so a window is built only when its
 * name is asked for, on the connection given here and the parent supplied by the caller.
 */
#include "finance/payables/TelasPagar.h"

#include "finance/payables/FBalancete.h"
#include "finance/payables/FContaP.h"
#include "finance/payables/FContaPFilialTodos.h"
#include "finance/payables/FContaPRecorrente.h"
#include "finance/payables/FRMovDinheiroTodosPeriodo.h"
#include "platform/ui/screens.h"

namespace pagar {

// Each lambda keeps the connection by reference, so it must outlive the registered screens.
void registraTelasPagar(db::Connection& conn) {
  ui::registerScreen("TF_ContaP", [&conn](QWidget* p) { return new TF_ContaP(conn, p); });
  ui::registerScreen("TF_ContaPRecorrente", [&conn](QWidget* p) { return new TF_ContaPRecorrente(conn, p); });
  ui::registerScreen("TF_ContaPFilialTodos", [&conn](QWidget* p) { return new TF_ContaPFilialTodos(conn, p); });
  ui::registerScreen("TF_Balancete", [&conn](QWidget* p) { return new TF_Balancete(conn, p); });
  ui::registerScreen("TF_RMovDinheiroTodosPeriodo",
                     [&conn](QWidget* p) { return new TF_RMovDinheiroTodosPeriodo(conn, p); });
}

}  // namespace pagar
