#pragma once
// The plain-text listing of a quote or a sale that its e-mail carries: company, number,
// customer, (vehicle in workshop mode), one fixed-width line per item and the amounts.
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace vendas {

// `oficina`: the workshop mode (TipoSistema other than "0"), which lists plate and vehicle.
std::vector<std::string> MensagemEmailOrcamento(db::Connection& c, const std::string& numero,
                                                const std::string& empresa, bool oficina);
// The same for the sale `documento`/`numero` ("Relatorio da Venda Numero: ").
std::vector<std::string> MensagemEmailVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                                            const std::string& empresa, bool oficina);

}  // namespace vendas
