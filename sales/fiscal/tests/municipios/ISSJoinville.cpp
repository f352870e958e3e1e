// A sale through ISSJoinville 2.04 in Joinville, which the table gives another provider:
// the lot sent and its note read from the lot's query at the next click, queried by RPS
// and cancelled; the city's schemas in the test environment's own folder. The city's
// schema declares no namespace and its messages carry one, so the installation checks them
// without it and the exchange here checks none.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSJoinvilleJoinville",
    .provedor = "ISSJoinville",
    .versao = "2.04",
    .municipio = 4209102,
    .tabela = false,
    .envio = "Assincrono",
    .schemas = "PROPRIOJOINVILLESC",
    .subpastaSchemas = "Homologacao",
    .trocas = {{"EnviarLoteRpsEnvio", "ISSJoinville/EnviarLote.xml", "", ""},
               {"ConsultarLoteRpsEnvio", "ISSJoinville/ConsultarLote.xml", "", ""},
               {"ConsultarNfseRpsEnvio", "ISSJoinville/ConsultarNFSePorRps.xml", "", ""},
               {"CancelarNfseEnvio", "ISSJoinville/Cancelar.xml", "", ""}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(ISSJoinville, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
