/*
 * Maps the lookup's layout, service name, schema and version onto one another with fixed
 * comparisons; values outside the known ones get a fallback.
 */
#include "fiscal/lookups/RUDaGTINConversao.h"

#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

std::string LayOutToServicoGTIN(TLayOutGTIN layout) { return layout == LayGTINConsulta ? "GTINConsulta" : ""; }

TLayOutGTIN ServicoToLayOutGTIN(bool& ok, const std::string& servico) {
  ok = SameTextAscii(servico, "GTINConsulta");
  // The layout is the same on failure, so callers must check ok.
  return LayGTINConsulta;
}

TSchemaGTIN LayOutToSchemaGTIN(TLayOutGTIN layout) { return layout == LayGTINConsulta ? schconsGTIN : schErro; }

std::string SchemaGTINToStr(TSchemaGTIN schema) { return schema == schconsGTIN ? "consGTIN" : "Erro"; }

double VersaoGTINToDbl(TVersaoGTIN versao) { return versao == ve100 ? 1.00 : 0; }

}  // namespace fiscal
