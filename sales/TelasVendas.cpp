/*
 * Ties the class name of each quote, sale, cash and service-order screen, and of two fiscal ones,
 * to a factory that builds the matching widget. A factory gets the parent widget from its caller
 * and hands it to the screen's constructor together with the shared database connection.
 * Registering runs no constructor by itself; a screen is built when its factory is called.
 */
#include "sales/TelasVendas.h"

#include "platform/ui/screens.h"
#include "sales/FCaixaAbertura.h"
#include "sales/FCaixaConta.h"
#include "sales/FCaixaFechamento.h"
#include "sales/FCaixa.h"
#include "sales/FCotacao.h"
#include "sales/FListOrc.h"
#include "sales/FOrc.h"
#include "sales/FOrcamDia.h"
#include "sales/FListVenda.h"
#include "sales/FOrdemServico.h"
#include "sales/FTipoPagamento.h"
#include "sales/FVenda.h"
#include "sales/FFrenteCaixa.h"
#include "sales/fiscal/FSATStatusOperacional.h"
#include "sales/fiscal/FResponsavelTecnico.h"

namespace vendas {

void registraTelasVendas(db::Connection& conn) {
  // The lambdas capture the connection by reference, so `conn` must outlive every later call of a
  // factory. The name is plain text with no tie to the class: after a rename the compiler would
  // not notice that the two differ.
  ui::registerScreen("TF_Orc", [&conn](QWidget* p) { return new TF_Orc(conn, p); });
  ui::registerScreen("TF_Venda", [&conn](QWidget* p) { return new TF_Venda(conn, p); });
  ui::registerScreen("TF_ListVenda", [&conn](QWidget* p) { return new TF_ListVenda(conn, p); });
  ui::registerScreen("TF_OrcamDia", [&conn](QWidget* p) { return new TF_OrcamDia(conn, p); });
  ui::registerScreen("TF_ListOrc", [&conn](QWidget* p) { return new TF_ListOrc(conn, p); });
  ui::registerScreen("TF_Cotacao", [&conn](QWidget* p) { return new TF_Cotacao(conn, p); });
  ui::registerScreen("TF_OrdemServico", [&conn](QWidget* p) { return new TF_OrdemServico(conn, p); });
  ui::registerScreen("TF_TipoPagamento", [&conn](QWidget* p) { return new TF_TipoPagamento(conn, p); });
  ui::registerScreen("TF_CaixaConta", [&conn](QWidget* p) { return new TF_CaixaConta(conn, p); });
  ui::registerScreen("TF_CaixaAbertura", [&conn](QWidget* p) { return new TF_CaixaAbertura(conn, p); });
  ui::registerScreen("TF_CaixaFechamento", [&conn](QWidget* p) { return new TF_CaixaFechamento(conn, p); });
  ui::registerScreen("TF_Caixa", [&conn](QWidget* p) { return new TF_Caixa(conn, p); });
  ui::registerScreen("TF_FrenteCaixa", [&conn](QWidget* p) { return new TF_FrenteCaixa(conn, p); });
  ui::registerScreen("TF_SATStatusOperacional", [&conn](QWidget* p) { return new TF_SATStatusOperacional(conn, p); });
  ui::registerScreen("TF_ResponsavelTecnico", [&conn](QWidget* p) { return new TF_ResponsavelTecnico(conn, p); });
}

}  // namespace vendas
