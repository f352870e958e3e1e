// A sale through Virtual 2.02, on a municipality the table gives it none, without a client
// certificate: one RPS, its note queried by RPS and cancelled, every message valid by the
// ABRASF 2.02 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.02/nfse_v2-02.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "VirtualOriximina",
    .provedor = "Virtual",
    .versao = "2.02",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.02",
    .trocas = {{"GerarNfseRequest", "Virtual/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "Virtual/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "Virtual/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(Virtual, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
