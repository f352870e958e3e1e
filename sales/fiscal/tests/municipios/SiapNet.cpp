// A sale through SiapNet 2.00, on a municipality the table gives it none: one RPS, its note
// queried by RPS and cancelled, every message valid by the ABRASF 2.01 schema (none of 2.00
// is published).
#include "../VendaProvedor.h"

namespace {

const std::string kSchema = "abrasf/v2.01/nfse_v2-01.xsd";

const vendas_teste::LinhaVenda kVendas[] = {{
    .nome = "SiapNetOriximina",
    .provedor = "SiapNet",
    .versao = "2.00",
    .municipio = 1505304,
    .tabela = false,
    .envio = "Gerar",
    .schemas = "abrasf/v2.01",
    .trocas = {{"GerarNfseRequest", "SiapNet/GerarNfse.xml", "nfseDadosMsg", kSchema},
               {"ConsultarNfsePorRpsRequest", "SiapNet/ConsultarNFSePorRps.xml", "nfseDadosMsg", kSchema},
               {"CancelarNfseRequest", "SiapNet/Cancelar.xml", "nfseDadosMsg", kSchema}},
    .nota = "401",
}};
INSTANTIATE_TEST_SUITE_P(SiapNet, VendaPorProvedor, testing::ValuesIn(kVendas), vendas_teste::NomeDaVenda);

}  // namespace
