#pragma once
// Service orders ("OS"): a customer's vehicle or equipment brought in for repair, with the
// salesperson, the mechanic, the plate, odometer, fuel level and the defects reported and
// found. Numbered from the pool of freed numbers first, then the next, drawn inside the
// save's transaction so a failed save keeps no number; a deleted order's number goes back
// to the pool in the same transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

struct OrdemServico {
  std::string documento = "OS";
  std::string numero;  // empty: drawn by the save
  std::int64_t cliente = 0, vendedor = 0, mecanico = 0;
  rtl::Date data;
  std::string placa, veiculo, defRelatado, defEncontrado, nivelCombustivel, km, eqpto;
};

// The numbers of the orders, lowest first (the screen's navigator).
std::vector<std::string> NumerosOrdemServico(db::Connection& c);
std::optional<OrdemServico> LeOrdemServico(db::Connection& c, const std::string& numero);

// The model name of the customer vehicle with plate `placa` (fp_modelo), empty when none.
std::string ModeloDaPlaca(db::Connection& c, const std::string& placa);

// A required field left empty: the message and the field's object name. The customer,
// the date and the defect reported are always required; the workshop mode (`oficina`)
// also requires the plate.
struct RecusaOS {
  std::string mensagem, campo;
};
std::optional<RecusaOS> RecusaOrdemServico(const OrdemServico& o, bool oficina);

// Inserts (numero empty: drawn now) or updates the order, the vehicle model copied from
// its plate; one transaction. Answers the number. Throws.
std::string GravaOrdemServico(db::Connection& c, OrdemServico& o);

// Deletes the order and keeps its number in the pool for the next order. Throws.
void ExcluiOrdemServico(db::Connection& c, const std::string& documento, const std::string& numero);

}  // namespace vendas
