/*
 * Ties each stock screen's class name to a factory, so a screen can be opened by name without its
 * caller knowing the class. Registration builds no screen; a factory does so when it is called,
 * with the parent it is given.
 */
#include "registry/stock/TelasEstoque.h"

#include "platform/ui/screens.h"
#include "registry/stock/FMedidaLocaliza.h"
#include "registry/stock/FMedidaModelo.h"
#include "registry/stock/FRCustoEstoqueTodosSelecao.h"
#include "registry/stock/FREstoqueTodosSelecao.h"
#include "registry/stock/FRMovEstoqueTodosPeriodo.h"
#include "registry/stock/FRegraCompraProdAtuaEmMassa.h"
#include "registry/stock/FRegraCompraProduto.h"
#include "registry/stock/FRegraSucataProduto.h"

namespace estoque {

void registraTelasEstoque(db::Connection& conn) {
  // The factories capture the connection by reference, so it must outlive every later opening of a
  // screen. The name is a plain string the compiler can't check against the class, so renaming a
  // class means changing both.
  ui::registerScreen("TF_RegraCompraProduto", [&conn](QWidget* p) { return new TF_RegraCompraProduto(conn, p); });
  ui::registerScreen("TF_RegraCompraProdAtuaEmMassa",
                     [&conn](QWidget* p) { return new TF_RegraCompraProdAtuaEmMassa(conn, p); });
  ui::registerScreen("TF_RegraSucataProduto", [&conn](QWidget* p) { return new TF_RegraSucataProduto(conn, p); });
  ui::registerScreen("TF_MedidaModelo", [&conn](QWidget* p) { return new TF_MedidaModelo(conn, p); });
  ui::registerScreen("TF_MedidaLocaliza", [&conn](QWidget* p) { return new TF_MedidaLocaliza(conn, p); });
  ui::registerScreen("TF_REstoqueTodosSelecao", [&conn](QWidget* p) { return new TF_REstoqueTodosSelecao(conn, p); });
  ui::registerScreen("TF_RCustoEstoqueTodosSelecao",
                     [&conn](QWidget* p) { return new TF_RCustoEstoqueTodosSelecao(conn, p); });
  ui::registerScreen("TF_RMovEstoqueTodosPeriodo",
                     [&conn](QWidget* p) { return new TF_RMovEstoqueTodosPeriodo(conn, p); });
}

}  // namespace estoque
