#pragma once
// The current price of a vehicle in the public FIPE price service: the latest reference
// table, then the value for type, model, make and model year.
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace clientes {

struct ValorFipe {
  std::string MesReferencia, CodigoFipe, Marca, Modelo, AnoModelo, Combustivel, Autenticacao, DataConsulta, Valor;
};

// The service's base address: the setting FipeEnderecoServico, or the public address.
std::string EnderecoFipe(db::Connection& c);

// The FIPE codes of a listed vehicle by its model name and model year, or nothing when the
// vehicle's record is incomplete.
struct CodigosFipe {
  int tipo = 0;
  std::string modelo, marca;
};
std::optional<CodigosFipe> CodigosFipeVeiculo(db::Connection& c, const std::string& nomeModelo,
                                              const std::string& anoMod);

// A failure shows "Ação: Tentativa de consulta fipe." with its error and answers nothing.
// `anoModelo` is the year as the FIPE tables list it ("2015" or "2015 Gasolina"): its
// first four characters are the year asked.
std::optional<ValorFipe> ConsultaFipe(const std::string& base, int tipo, const std::string& modelo,
                                      const std::string& marca, const std::string& anoModelo);

}  // namespace clientes
