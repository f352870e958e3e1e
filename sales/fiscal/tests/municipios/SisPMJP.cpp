// A sale through SisPMJP 2.02, on a municipality the table gives it none: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF 2.02 schema.
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.02/nfse_v2-02.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SisPMJPOriximina",
    .provedor = "SisPMJP",
    .versao = "2.02",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.02",
    .trocas = {{"GerarNfseRequest", "SisPMJP/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "SisPMJP/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "SisPMJP/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(SisPMJP, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
