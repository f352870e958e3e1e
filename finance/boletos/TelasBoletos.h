#pragma once
// The slip area at start-up: the agreement registry TF_ConvenioBancario registered by
// class name for the main window's menus, and the payment's slip stage
// (vendas::EmissaoBoletosPagamento) filled, both with what they take from the
// installation, read each time they run.
#include <functional>
#include <memory>
#include <string>

#include "finance/boletos/ReenvioCobranca.h"

namespace db {
class Connection;
}

namespace boletos {

struct ContextoBoletos {
  std::string caminhoPadrao;  // the work folder
  AmbienteReenvio reenvio;    // the re-send's mail account, SMS gateway and closing block
};

void registraTelasBoletos(db::Connection& conn, std::function<ContextoBoletos()> contexto);
// The installation's context as registered (for the receivables screen's slip menus).
ContextoBoletos ContextoAtual();
// A slip environment on `conn` with the installation's work folder and the company read.
std::unique_ptr<AmbienteBoleto> AmbienteAtual(db::Connection& conn);

}  // namespace boletos
