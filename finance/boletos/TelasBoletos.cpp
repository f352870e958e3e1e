/*
 * Keeps the installation's context as a callable and connects the slip area to the screen registry
 * and the payment stage, which must happen before either one is used.
 */
#include "finance/boletos/TelasBoletos.h"

#include "finance/boletos/FConvenioBancario.h"
#include "platform/ui/screens.h"
#include "sales/GravaPagamento.h"

namespace boletos {

namespace {
std::function<ContextoBoletos()>& contexto_() {
  static std::function<ContextoBoletos()> f;
  return f;
}
}  // namespace

// Called afresh each time, so changed settings take effect without registering again; before
// registration it gives an empty context.
ContextoBoletos ContextoAtual() { return contexto_() ? contexto_()() : ContextoBoletos{}; }

std::unique_ptr<AmbienteBoleto> AmbienteAtual(db::Connection& conn) {
  auto a = std::make_unique<AmbienteBoleto>(conn);
  a->caminhoPadrao = ContextoAtual().caminhoPadrao;
  LeEmpresa(*a);
  return a;
}

void registraTelasBoletos(db::Connection& conn, std::function<ContextoBoletos()> contexto) {
  contexto_() = std::move(contexto);
  ui::registerScreen("TF_ConvenioBancario", [&conn](QWidget* p) { return new TF_ConvenioBancario(conn, p); });
  vendas::EmissaoBoletosPagamento() = [](db::Connection& c, const vendas::BoletosDaLinha& l) {
    EmiteBoletosPagamento(*AmbienteAtual(c), l.documento, l.numero, l.receber);
  };
}

}  // namespace boletos
