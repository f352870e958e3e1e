// A sale through PublicSoft 2.03, on a municipality the table gives it none: a lot read back
// from its query at the next click, its note queried by RPS and cancelled, every message
// valid by PublicSoft's own schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "PUBLIC_SOFT/nfse.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "PublicSoftOriximina",
    .provedor = "PublicSoft",
    .versao = "2.03",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Assincrono",
    .schemas = "PUBLIC_SOFT",
    .trocas = {{"EnviarLoteRpsEnvio", "PublicSoft/EnviarLote.xml", "xml", kSchema},
               {"ConsultarLoteRpsEnvio", "PublicSoft/ConsultarLote.xml", "xml", kSchema},
               {"ConsultarNfseRpsEnvio", "PublicSoft/ConsultarNFSePorRps.xml", "xml", kSchema},
               {"CancelarNfseEnvio", "PublicSoft/Cancelar.xml", "xml", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(PublicSoft, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
