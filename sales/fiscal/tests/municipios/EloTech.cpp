// A sale through EloTech (Astorga, the table's): the lot sent with the requester's
// password, read back by its query at the next click, the note queried by RPS and
// cancelled by its access key, every message valid by EloTech's own schema.
#include "../VendaProvedor.h"

namespace {

const std::string kEloTech = "ELOTECH/nfse_v2_03.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "EloTechAstorga",
    .provedor = "EloTech",
    .versao = "",
    .municipio = 4102109,
    .envio = "Assincrono",
    .schemas = "ELOTECH",
    .trocas = {{"EnviarLoteRpsEnvio", "EloTech/EnviarLote.xml", "", kEloTech},
               {"ConsultarLoteRpsEnvio", "EloTech/ConsultarLote.xml", "", kEloTech},
               {"ConsultarNfseRpsEnvio", "EloTech/ConsultarNFSePorRps.xml", "", kEloTech},
               {"CancelarNfseEnvio", "EloTech/CancelarVenda.xml", "", kEloTech}},
    .nota = "901",
    .certificadoCliente = false,
    .usuario = "loja",
    .senha = "el&<tech>",
}};
INSTANTIATE_TEST_SUITE_P(EloTech, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
