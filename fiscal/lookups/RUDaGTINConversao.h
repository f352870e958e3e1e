#pragma once
// Enumerations of the GTIN lookup and their conversions.
#include <cstdint>
#include <string>

namespace fiscal {

enum TVersaoGTIN : std::uint8_t { ve100 };
enum TLayOutGTIN : std::uint8_t { LayGTINConsulta };
enum TSchemaGTIN : std::uint8_t { schErro, schconsGTIN };
enum TStatusRUDaGTIN : std::uint8_t { stGTINIdle, stGTINConsulta, stGTINEnvioWebService };

std::string LayOutToServicoGTIN(TLayOutGTIN layout);
// "GTINConsulta" in any letter case; anything else gives LayGTINConsulta with ok false.
TLayOutGTIN ServicoToLayOutGTIN(bool& ok, const std::string& servico);
TSchemaGTIN LayOutToSchemaGTIN(TLayOutGTIN layout);
std::string SchemaGTINToStr(TSchemaGTIN schema);  // "consGTIN", "Erro"
double VersaoGTINToDbl(TVersaoGTIN versao);

}  // namespace fiscal
