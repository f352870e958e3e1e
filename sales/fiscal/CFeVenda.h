#pragma once
// A sale's CF-e (model 59) through the SAT device, shared by the sale editor and the
// point of sale: the checks, the reprint of a receipt already issued, the receipt's sale
// data (goods items, taxes by regime, approximate taxes, payments) and the record of an
// issued receipt. The session of each sale's attempt is kept with the sale, so a receipt
// the device issued but the database did not record is recorded by the next attempt
// from the device's memory, without a second receipt.
#include <filesystem>
#include <functional>
#include <string>

#include <optional>

#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/PagamentoMFe.h"

namespace fiscal {
class TRUDaIBPTax;
namespace sat {
class TRUDaSAT;
}
namespace cfe {
class TCFe;
}
}  // namespace fiscal

namespace vendas::fiscal {

struct PedidoCFe {
  std::string documento, numero;
  bool perguntar = true;
  // The sale's services go in as ISSQN items at their own values, with every payment
  // line (the CF-e of goods and services).
  bool servicosComoItens = false;
  std::filesystem::path pastaInstalacao;
  std::function<bool()> baixaIBPT;
  // Prints the component's receipt (the extract).
  std::function<void(::fiscal::sat::TRUDaSAT&)> imprime;
  // The session number of a new attempt; unset: random.
  std::function<int()> sessao;
  // The device is the MF-e: the sale's payment must be entered, and its card payments are
  // announced before the receipt and answered after it is recorded.
  std::optional<TrocaMFe> mfe;
};

Resultado EmiteCFeVenda(db::Connection& c, ::fiscal::sat::TRUDaSAT& sat, const PedidoCFe& p);

// The receipt's sale data from the sale into `cfe` (already initialised by the
// component): the goods, and with `servicosComoItens` the services as ISSQN items.
// Throws ParadaEmissao at the first faulty record.
void MontaCFeVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                   const ::fiscal::TRUDaIBPTax& ibpt, ::fiscal::cfe::TCFe& cfe, bool servicosComoItens = false);

}  // namespace vendas::fiscal
