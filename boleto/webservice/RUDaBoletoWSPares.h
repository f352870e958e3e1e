#pragma once
// The writer and reader pair of each bank's web service, chosen by the collection type
// and the upper-cased version text.
#include <memory>
#include <string>

#include "boleto/webservice/RUDaBoletoWS.h"

namespace boleto::ws {

struct Par {
  std::unique_ptr<TBoletoWSClass> escritor;
  std::unique_ptr<TRetornoEnvioClass> leitor;  // nullptr for a bank without a service
};

Par CriarPar(TBoletoWS& driver, TRUDaTipoCobranca banco, const std::string& versao);

}  // namespace boleto::ws
