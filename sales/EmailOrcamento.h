#pragma once
// The plain-text listing of a quote that its e-mail carries: company, number, customer,
// (vehicle in workshop mode), one fixed-width line per item and the amounts.
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace vendas {

// `oficina`: the workshop mode (TipoSistema other than "0"), which lists plate and vehicle.
std::vector<std::string> MensagemEmailOrcamento(db::Connection& c, const std::string& numero,
                                                const std::string& empresa, bool oficina);

}  // namespace vendas
