// A sale through Tributus in Gravatá, a municipality of the built-in table, the company's
// authorisation key in the address: one RPS, its note queried by RPS and cancelled. The
// service names its Id attributes "id", which no published schema has: no message is
// checked against one.
#include "../VendaProvedor.h"

namespace {

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "TributusGravata",
    .provedor = "Tributus",
    .versao = "",
    .municipio = 2606408,
    .envio = "Gerar",
    .trocas = {{"GerarNfseRequest", "Tributus/GerarNfse.xml", "nfseDadosMsg", ""},
               {"ConsultarNfsePorRpsRequest", "Tributus/ConsultarNFSePorRps.xml", "nfseDadosMsg", ""},
               {"CancelarNfseRequest", "Tributus/Cancelar.xml", "nfseDadosMsg", ""}},
    .nota = "401",
    .ini = "ProNameSpace=http://tributus.municipio.test\nHomNameSpace=http://tributus.municipio.test",
    .usuario = "chave+de&teste",
}};
INSTANTIATE_TEST_SUITE_P(Tributus, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
