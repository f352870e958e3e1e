#include "sales/TelasPagamento.h"

#include "platform/ui/screens.h"
#include "sales/FCartaoDetalhaDados.h"
#include "sales/FDetalhaVencimento.h"
#include "sales/FEfetuaPagamento.h"

namespace vendas {

void registraTelasPagamento(db::Connection& conn) {
  // The opener sets "Documento" and "Numero" and frees the screen after its modal run.
  ui::registerScreen("TF_EfetuaPagamento", [&conn](QWidget* p) { return new TF_EfetuaPagamento(conn, p); });
  ui::registerScreen("TF_DetalhaVencimento", [](QWidget* p) { return new TF_DetalhaVencimento(p); });
  ui::registerScreen("TF_CartaoDetalhaDados", [&conn](QWidget* p) { return new TF_CartaoDetalhaDados(conn, p); });
}

}  // namespace vendas
