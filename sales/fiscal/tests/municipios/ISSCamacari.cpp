// A sale through ISSCamacari 2.01 in Camaçari, which the table gives no provider: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF v2.01 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "ISSCamacariCamacari",
    .provedor = "ISSCamacari",
    .versao = "2.01",
    .municipio = 2905701,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfseRequest", "ISSCamacari/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "ISSCamacari/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "ISSCamacari/Cancelar.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorFaixaRequest", "ISSCamacari/ConsultarNFSePorFaixa.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(ISSCamacari, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
