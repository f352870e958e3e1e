// A sale through Futurize 2.02, on a municipality the table gives it none, without a client
// certificate: one RPS, its note queried by RPS and cancelled, every message valid by the ABRASF v2.02 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.02/nfse_v2-02.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "FuturizeOriximina",
    .provedor = "Futurize",
    .versao = "2.02",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.02",
    .trocas = {{"GerarNfseRequest", "Futurize/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "Futurize/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "Futurize/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "Futurize/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
    .certificadoCliente = false,
}};
INSTANTIATE_TEST_SUITE_P(Futurize, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
